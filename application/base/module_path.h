#pragma once

#include <QString>

namespace quillmark {

// The path of a module (a library loaded on first use) that sits beside the
// core library, in the build tree as in the installed package.
QString modulePath(const QString &fileName);

} // namespace quillmark

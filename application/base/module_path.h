#pragma once

#include <QString>

namespace quillmark {

// The path of a module (a library loaded on first use) that sits beside the
// core library, in the build tree as in the installed package.
QString modulePath(const QString &fileName);

// The entry point `entry` of the module `fileName` beside the core library,
// loading the module if it is not loaded yet (it then stays loaded); null, and
// `problem` says why, when the module or its entry point cannot be had.
void *moduleEntry(const QString &fileName, const char *entry, QString &problem);

} // namespace quillmark

#pragma once

// Texts crossing between the toolkit's strings and the plain C++ backends,
// which speak UTF-8.

#include <QString>

#include <string>

namespace quillmark {

inline QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

} // namespace quillmark

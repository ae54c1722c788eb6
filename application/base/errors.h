#pragma once

#include <QString>

#include <exception>

namespace quillmark {

// The text of a caught exception, for a log line or an error state.
inline QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace quillmark

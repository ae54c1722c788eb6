#pragma once

#include <QString>

#include <exception>

class QLoggingCategory;

namespace quillmark {

// The channels of the catalog layer's developer log; each is a logging
// category (quillmark.catalog.http, .net, .brands, .countries, .os).
enum class LogTag { Http, Net, Brands, Countries, Os };

const QLoggingCategory &logCategory(LogTag tag);

// The catalog layer's log lines. Debug lines are written as given; warnings
// and errors carry the prefixes "WARN: " and "ERROR: " and, when an error is
// attached, its description (with its causes) after " | ".
class AppLogger {
public:
    static void d(const QString &message, LogTag tag);
    static void w(const QString &message, const std::exception_ptr &error, LogTag tag);
    static void e(const QString &message, const std::exception_ptr &error, LogTag tag);
};

} // namespace quillmark

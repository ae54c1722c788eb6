/*
 * Routes catalog log messages to the Qt logging category of their tag, adding a level prefix to
 * warnings and errors and, when given, the error with its causes.
 */
#include "app/core/logger/app_logger.h"

#include "app/core/errors/app_exception.h"
#include "base/logging.h"

namespace quillmark {

const QLoggingCategory &logCategory(LogTag tag)
{
    switch (tag) {
    case LogTag::Http:
        return lcCatalogHttp();
    case LogTag::Net:
        return lcCatalogNet();
    case LogTag::Brands:
        return lcCatalogBrands();
    case LogTag::Countries:
        return lcCatalogCountries();
    case LogTag::Os:
        return lcCatalogOs();
    }
    // Reached only by a value outside the cases above, which then logs as Http.
    return lcCatalogHttp();
}

static QString withError(const QString &line, const std::exception_ptr &error)
{
    return error ? line + QStringLiteral(" | ") + describeError(error) : line;
}

void AppLogger::d(const QString &message, LogTag tag)
{
    qCDebug(logCategory(tag)).noquote() << message;
}

void AppLogger::w(const QString &message, const std::exception_ptr &error, LogTag tag)
{
    // The qC macros evaluate their arguments only if the category is enabled, so a silenced
    // warning never walks the cause chain.
    qCWarning(logCategory(tag)).noquote() << withError(QStringLiteral("WARN: ") + message, error);
}

void AppLogger::e(const QString &message, const std::exception_ptr &error, LogTag tag)
{
    qCCritical(logCategory(tag)).noquote() << withError(QStringLiteral("ERROR: ") + message, error);
}

} // namespace quillmark

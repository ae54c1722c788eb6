#include "app/presentation/controllers/catalog_list_controller.h"

#include "app/core/errors/app_exception.h"

namespace quillmark {

std::exception_ptr reportLoadFailure(const std::exception_ptr &failure, const QString &failurePrefix, LogTag tag)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppException &e) {
        AppLogger::e(failurePrefix + QStringLiteral(": ") + e.message(), failure, tag);
        return failure;
    } catch (...) {
    }
    std::exception_ptr wrapped = std::make_exception_ptr(UnknownException(QStringLiteral("Unexpected error"), failure));
    AppLogger::e(failurePrefix, wrapped, tag);
    return wrapped;
}

} // namespace quillmark

#include "app/core/errors/app_exception.h"

#include "base/errors.h"

namespace quillmark {

// The lint takes the exception pointer moved into the member for a thrown-away
// exception object.
AppException::AppException(const char *typeName, QString message, std::exception_ptr cause)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing)
    : m_message(std::move(message)), m_cause(std::move(cause)), m_text(QByteArray(typeName) + ": " + m_message.toUtf8())
{
}

const NoInternetException &NoInternetException::instance()
{
    static const NoInternetException constant;
    return constant;
}

QString describeError(const std::exception_ptr &error)
{
    if (!error)
        return {};
    QString text = errorText(error);
    // A cause chain is short in practice; the bound keeps a cyclic one finite.
    constexpr int kMaxCauses = 8;
    std::exception_ptr cause = error;
    // Only an AppException has a cause to give, so the walk ends at the first error of another
    // type.
    for (int depth = 0; depth < kMaxCauses; ++depth) {
        try {
            std::rethrow_exception(cause);
        } catch (const AppException &e) {
            cause = e.cause();
        } catch (...) {
            cause = nullptr;
        }
        if (!cause)
            break;
        text += QStringLiteral("; caused by: ") + errorText(cause);
    }
    return text;
}

} // namespace quillmark

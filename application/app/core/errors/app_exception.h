#pragma once

#include <QString>

#include <exception>

namespace quillmark {

// The errors of the printer catalog layer. Each carries a message and,
// optionally, the error that caused it. Its text form (`what()` and
// `toString()`) is the type's name, ": " and the message, e.g.
// "ApiException: Network request failed".
class AppException : public std::exception {
public:
    explicit AppException(QString message, std::exception_ptr cause = nullptr)
        : AppException("AppException", std::move(message), std::move(cause))
    {
    }

    const QString &message() const { return m_message; }
    const std::exception_ptr &cause() const { return m_cause; }
    QString toString() const { return QString::fromUtf8(m_text); }
    const char *what() const noexcept override { return m_text.constData(); }

protected:
    AppException(const char *typeName, QString message, std::exception_ptr cause);

private:
    QString m_message;
    std::exception_ptr m_cause;
    QByteArray m_text;
};

// The request failed in transport, or the service answered with an error
// status or a negative status flag.
class ApiException : public AppException {
public:
    explicit ApiException(QString message, std::exception_ptr cause = nullptr)
        : AppException("ApiException", std::move(message), std::move(cause))
    {
    }
};

// A success response whose body is not a JSON object.
class ParseException : public AppException {
public:
    explicit ParseException(QString message, std::exception_ptr cause = nullptr)
        : AppException("ParseException", std::move(message), std::move(cause))
    {
    }
};

// No internet connection. There is one of it: throw `instance()`.
class NoInternetException : public AppException {
public:
    static const NoInternetException &instance();

private:
    NoInternetException() : AppException("NoInternetException", QStringLiteral("No internet connection"), nullptr) {}
};

// Any other failure, wrapped with its cause.
class UnknownException : public AppException {
public:
    explicit UnknownException(QString message, std::exception_ptr cause = nullptr)
        : AppException("UnknownException", std::move(message), std::move(cause))
    {
    }
};

// Whether `error` holds an exception of type E (or derived from it).
template <typename E>
bool holdsError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The error and the chain of its causes as one line:
// "ApiException: Network request failed; caused by: Connection refused".
QString describeError(const std::exception_ptr &error);

} // namespace quillmark

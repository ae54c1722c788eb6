#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <stdexcept>

namespace quillmark {

// The body's bytes are not valid in the character set they were read with.
// Deliberately not an AppException: it is not retried, and the repository
// wraps it with its own failure text.
class BodyDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a response body under the rules of its Content-Type header:
// application/json without a charset is UTF-8; otherwise the named charset
// when it is a known one; otherwise Latin-1. Throws BodyDecodingError when
// the bytes are not valid in the chosen charset.
QString decodeResponseBody(const QByteArray &body, const QByteArray &contentType);

// The message of a failed request: the JSON body's non-blank "message"
// member, else (for a body that is not JSON) the trimmed body cut to 200
// characters and "…", else "HTTP " and the status code.
QString apiErrorMessage(int status, const QString &body);

// Hides a secret wherever a text repeats it (a service may echo the key it
// was sent): such a text may then be logged or carried in a message. The
// secret is found in whatever form a body can carry it, each of its
// characters as itself or escaped: JSON ("\/", "\u002F"), URL ("%2F", "+"
// for a space) or HTML ("&#47;", "&#x2F;"). Apply it before a text is cut,
// so that no part of the secret survives at the cut.
class SecretMask {
public:
    explicit SecretMask(const QString &secret);
    QString apply(QString text) const;

private:
    QRegularExpression m_pattern; // invalid when there is no secret
};

// At most `maxChars` of a text for a log line, with a note of the full length
// when it had to be cut.
QString logExcerpt(const QString &text, qsizetype maxChars);

} // namespace quillmark

#include "app/data/network/response_body.h"

#include "app/core/utils/json_text.h"

#include <QJsonObject>
#include <QStringDecoder>

#include <optional>

namespace quillmark {

namespace {

struct ContentType {
    QByteArray mediaType; // lower case, e.g. "application/json"
    std::optional<QByteArray> charset;
};

ContentType parseContentType(const QByteArray &header)
{
    ContentType parsed;
    // 'application/json; charset="UTF-8"' gives the media type application/json and the charset
    // UTF-8, without its quotes. If charset is repeated, the last one wins.
    const QList<QByteArray> parts = header.split(';');
    parsed.mediaType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // "charset=" with nothing after it still counts as a named charset, so the UTF-8 default
        // for JSON no longer applies.
        parsed.charset = value.trimmed();
    }
    return parsed;
}

bool isAsciiName(const QByteArray &name)
{
    static const QList<QByteArray> names = {"us-ascii", "ascii", "ansi_x3.4-1968", "iso646-us", "us", "csascii"};
    return names.contains(name.toLower());
}

QString decodeAscii(const QByteArray &body)
{
    for (const char byte : body) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative,
        // and they would pass the check.
        if (static_cast<unsigned char>(byte) > 0x7F)
            throw BodyDecodingError("the response body holds a byte that is not ASCII");
    }
    return QString::fromLatin1(body);
}

// Whether the bytes are a whole number of code units of `encoding` (the
// decoder lets a dangling half unit pass).
bool wholeCodeUnits(QStringConverter::Encoding encoding, qsizetype size)
{
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return size % 2 == 0;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return size % 4 == 0;
    default:
        return true;
    }
}

QString decodeStrictly(const QByteArray &body, QStringConverter::Encoding encoding)
{
    // Stateless makes an incomplete sequence at the end an error instead of being kept for a next
    // call. The decoding itself runs on conversion to QString, so hasError() must come after that
    // line.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(body);
    // A UTF-16 body of 5 bytes is refused here, as 5 % 2 is 1.
    if (decoder.hasError() || !wholeCodeUnits(encoding, body.size())) {
        throw BodyDecodingError(std::string("the response body is not valid ")
                                + QStringConverter::nameForEncoding(encoding));
    }
    return text;
}

} // namespace

QString decodeResponseBody(const QByteArray &body, const QByteArray &contentType)
{
    const ContentType type = parseContentType(contentType);
    if (!type.charset)
        return type.mediaType == "application/json" ? decodeStrictly(body, QStringConverter::Utf8)
                                                    : QString::fromLatin1(body);
    if (isAsciiName(*type.charset))
        return decodeAscii(body);
    const std::optional<QStringConverter::Encoding> named =
        QStringConverter::encodingForName(type.charset->constData());
    // "System" names whatever this machine uses, which is no charset a server
    // can mean.
    if (!named || *named == QStringConverter::System)
        return QString::fromLatin1(body);
    return decodeStrictly(body, *named);
}

QString apiErrorMessage(int status, const QString &body)
{
    QString statusMessage = QStringLiteral("HTTP %1").arg(status);
    if (const std::optional<QJsonValue> json = parseJsonValue(body)) {
        const QString message = jsonTextForm(json->toObject().value(QLatin1String("message")));
        return message.trimmed().isEmpty() ? statusMessage : message;
    }
    QString trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return statusMessage;
    constexpr qsizetype kExcerptChars = 200;
    if (trimmed.size() <= kExcerptChars)
        return trimmed;
    // Never cut a character in two.
    const qsizetype cut = trimmed.at(kExcerptChars - 1).isHighSurrogate() ? kExcerptChars - 1 : kExcerptChars;
    return trimmed.left(cut) + QChar(0x2026);
}

namespace {

// Hexadecimal digits in either case.
QString hexPattern(uint value, int digits)
{
    return QStringLiteral("(?i:%1)").arg(value, digits, 16, QLatin1Char('0'));
}

// The forms one character of the secret may take in a body.
QString characterPattern(char32_t codePoint)
{
    const QString character = QString::fromUcs4(&codePoint, 1);
    QStringList forms{QRegularExpression::escape(character)};
    // JSON escapes any character with \uXXXX (a surrogate pair beyond the
    // basic plane) and may put a backslash before "/", "\" and '"'.
    QString jsonEscape;
    for (const QChar unit : character)
        jsonEscape += QStringLiteral("\\\\u") + hexPattern(unit.unicode(), 4);
    forms << jsonEscape;
    if (codePoint == U'/' || codePoint == U'\\' || codePoint == U'"')
        forms << QStringLiteral("\\\\") + QRegularExpression::escape(character);
    // A URL carries each UTF-8 byte as %XX, and a form a space as "+".
    QString percent;
    for (const char byte : character.toUtf8())
        percent += QLatin1Char('%') + hexPattern(static_cast<unsigned char>(byte), 2);
    forms << percent;
    if (codePoint == U' ')
        forms << QStringLiteral("\\+");
    // HTML's numeric character references.
    forms << QStringLiteral("&#0*%1;").arg(static_cast<uint>(codePoint))
          << QStringLiteral("&#[xX]0*") + hexPattern(codePoint, 1) + QLatin1Char(';');
    return QStringLiteral("(?:") + forms.join(QLatin1Char('|')) + QLatin1Char(')');
}

} // namespace

SecretMask::SecretMask(const QString &secret)
{
    if (secret.isEmpty())
        return;
    QString pattern;
    for (const char32_t codePoint : secret.toUcs4())
        pattern += characterPattern(codePoint);
    m_pattern = QRegularExpression(pattern);
}

QString SecretMask::apply(QString text) const
{
    if (!m_pattern.pattern().isEmpty())
        text.replace(m_pattern, QStringLiteral("[redacted]"));
    return text;
}

QString logExcerpt(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // The note comes on top of the limit: "abcdefgh" with maxChars 5 becomes "abcde… (8 characters
    // in all)".
    return text.left(maxChars) + QStringLiteral("… (%1 characters in all)").arg(text.size());
}

} // namespace quillmark

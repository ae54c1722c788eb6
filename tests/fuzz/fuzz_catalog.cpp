// Answers of the printer catalog service: the body's character set, its
// envelope and records, and the message of a failed request.

#include "app/core/utils/json_text.h"
#include "app/data/network/response_body.h"
#include "app/domain/models/catalog_envelopes.h"
#include "fuzz_input.h"

#include <QJsonObject>

using namespace quillmark;

namespace {

template <typename Response>
void readEnvelope(const QJsonObject &json)
{
    try {
        Response::fromJson(json);
    } catch (const EnvelopeTypeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first line is the Content-Type header, the rest the body.
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : input.left(newline);
    const QByteArray body = newline < 0 ? input : input.mid(newline + 1);

    QString text;
    try {
        text = decodeResponseBody(body, contentType);
    } catch (const BodyDecodingError &) {
        text = QString::fromLatin1(body);
    }
    const QString message = apiErrorMessage(size > 0 ? data[0] + 300 : 500, text);
    fuzz::require(!message.isEmpty(), "a failure always has a message");
    fuzz::require(logExcerpt(text, 200).size() <= 200 + 40, "a log excerpt stays short");

    const std::optional<QJsonValue> value = parseJsonValue(text);
    if (!value || !value->isObject())
        return 0;
    const QJsonObject json = value->toObject();
    readEnvelope<PrinterBrandsResponse>(json);
    readEnvelope<CountriesResponse>(json);
    readEnvelope<OsResponse>(json);
    jsonTextForm(*value);
    return 0;
}

#include "platform/cups/cups_device_backend.h"

#include "platform/cups/cups_requests.h"
#include "platform/cups/cups_state_mapping.h"

#include <chrono>
#include <cstring>
#include <cups/cups.h>

namespace quillmark::cups {

using device::AttributesRequest;
using device::PrinterAttributes;

namespace {

using Clock = std::chrono::steady_clock;

// The call's clock, which libcups asks while it waits for the printer.
struct Deadline {
    Clock::time_point until;
    const std::atomic<bool> *abandoned;

    static int keepWaiting(http_t *, void *self)
    {
        const auto *deadline = static_cast<const Deadline *>(self);
        return !*deadline->abandoned && Clock::now() < deadline->until;
    }
};

struct Connection {
    http_t *http = nullptr;
    ~Connection()
    {
        if (http)
            httpClose(http);
    }
};

const std::vector<const char *> kAsked = {"printer-state",
                                          "printer-state-reasons",
                                          "printer-state-message",
                                          "marker-names",
                                          "marker-colors",
                                          "marker-types",
                                          "marker-levels",
                                          "marker-low-levels",
                                          "marker-high-levels",
                                          "printer-supply",
                                          "printer-supply-description",
                                          "printer-make-and-model",
                                          "printer-more-info"};

std::string cut(std::string text)
{
    if (text.size() > PrinterAttributes::kMaxText)
        text.resize(PrinterAttributes::kMaxText);
    return text;
}

std::vector<std::string> textsOf(ipp_t *response, const char *name)
{
    std::vector<std::string> values =
        texts(ippFindAttribute(response, name, IPP_TAG_ZERO), PrinterAttributes::kMaxValues);
    for (std::string &value : values)
        value = cut(std::move(value));
    return values;
}

std::vector<int> integersOf(ipp_t *response, const char *name)
{
    std::vector<int> values;
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_INTEGER);
    for (int i = 0; attribute && i < ippGetCount(attribute) && values.size() < PrinterAttributes::kMaxValues; ++i)
        values.push_back(ippGetInteger(attribute, i));
    return values;
}

// printer-supply is a list of octet strings (some printers send text).
std::vector<std::string> octetsOf(ipp_t *response, const char *name)
{
    std::vector<std::string> values;
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    for (int i = 0; attribute && i < ippGetCount(attribute) && values.size() < PrinterAttributes::kMaxValues; ++i) {
        if (ippGetValueTag(attribute) == IPP_TAG_STRING) {
            int length = 0;
            const void *data = ippGetOctetString(attribute, i, &length);
            values.push_back(cut(data ? std::string(static_cast<const char *>(data), std::size_t(length)) : ""));
        } else {
            values.push_back(cut(text(attribute, i)));
        }
    }
    return values;
}

std::string trustWord(http_trust_t trust)
{
    switch (trust) {
    case HTTP_TRUST_OK:
        return "ok";
    case HTTP_TRUST_INVALID:
        return "invalid";
    case HTTP_TRUST_CHANGED:
        return "changed";
    case HTTP_TRUST_EXPIRED:
        return "expired";
    case HTTP_TRUST_RENEWED:
        return "renewed";
    case HTTP_TRUST_UNKNOWN:
        break;
    }
    return "unknown";
}

void readCertificate(http_t *http, const AttributesRequest &request, PrinterAttributes &answer)
{
    answer.encrypted = httpIsEncrypted(http) != 0;
    cups_array_t *credentials = nullptr;
    if (!answer.encrypted || httpCopyCredentials(http, &credentials) != 0 || !credentials)
        return;
    answer.trust = trustWord(httpCredentialsGetTrust(credentials, request.hostName.c_str()));
    answer.namesTheHost = httpCredentialsAreValidForName(credentials, request.hostName.c_str()) != 0;
    char summary[1024] = "";
    httpCredentialsString(credentials, summary, sizeof(summary));
    answer.certificate = cut(summary);
    // libcups says "SUBJECT (issued by ISSUER) / expiry / …"; there is no
    // other way to the issuer through its interface.
    const std::string names = answer.certificate.substr(0, answer.certificate.find(" / "));
    const std::size_t issued = names.find(" (issued by ");
    answer.selfSigned = issued != std::string::npos && names.size() > issued + 12
        && names.substr(issued + 12, names.size() - issued - 13) == names.substr(0, issued);
    httpFreeCredentials(credentials);
}

// The answer's body, read up to the limit: false with the problem when it
// could not be read whole.
bool readBody(http_t *http, std::size_t limit, std::string &body, std::string &problem)
{
    char buffer[16384];
    for (;;) {
        const ssize_t read = httpRead2(http, buffer, sizeof(buffer));
        if (read == 0)
            return true;
        if (read < 0) {
            problem = "the answer stopped part-way";
            return false;
        }
        body.append(buffer, std::size_t(read));
        if (body.size() > limit) {
            problem = "the answer is larger than " + std::to_string(limit / 1024) + " KB";
            return false;
        }
    }
}

struct Cursor {
    const std::string *data;
    std::size_t at = 0;
    static ssize_t read(void *self, ipp_uchar_t *buffer, size_t bytes)
    {
        auto *cursor = static_cast<Cursor *>(self);
        const std::size_t count = std::min(bytes, cursor->data->size() - cursor->at);
        std::memcpy(buffer, cursor->data->data() + cursor->at, count);
        cursor->at += count;
        return ssize_t(count);
    }
};

void readAttributes(ipp_t *response, PrinterAttributes &answer)
{
    answer.state = integerOf(response, "printer-state", 0);
    answer.stateReasons = textsOf(response, "printer-state-reasons");
    if (answer.stateReasons.size() == 1 && answer.stateReasons.front() == "none")
        answer.stateReasons.clear();
    answer.stateMessage = cut(textOf(response, "printer-state-message"));
    answer.markerNames = textsOf(response, "marker-names");
    answer.markerColors = textsOf(response, "marker-colors");
    answer.markerTypes = textsOf(response, "marker-types");
    answer.markerLevels = integersOf(response, "marker-levels");
    answer.markerLowLevels = integersOf(response, "marker-low-levels");
    answer.markerHighLevels = integersOf(response, "marker-high-levels");
    answer.supplies = octetsOf(response, "printer-supply");
    answer.supplyDescriptions = textsOf(response, "printer-supply-description");
    answer.makeAndModel = cut(textOf(response, "printer-make-and-model"));
    answer.moreInfo = cut(textOf(response, "printer-more-info"));

    // A device that stops has a problem of its own; its queue is not paused.
    CupsPrinterFacts facts;
    facts.state = answer.state == int(CupsPrinterState::Stopped) ? int(CupsPrinterState::Idle) : answer.state;
    facts.reasons = answer.stateReasons;
    facts.stateMessage = answer.stateMessage;
    answer.statusBits = cupsStatusBits(facts);
    constexpr std::uint32_t kError = 0x2; // PrinterStatus::Error
    if (answer.state == int(CupsPrinterState::Stopped) && answer.statusBits == 0)
        answer.statusBits = kError;
}

} // namespace

PrinterAttributes CupsDeviceBackend::printerAttributes(const AttributesRequest &request)
{
    PrinterAttributes answer;
    const std::string where = request.address + ":" + std::to_string(request.port);
    if (m_abandoned) {
        answer.problem = "the program is closing";
        return answer;
    }
    Connection connection;
    connection.http = httpConnect2(request.address.c_str(), request.port, nullptr, AF_UNSPEC,
                                   HTTP_ENCRYPTION_IF_REQUESTED, 1, request.connectMs, nullptr);
    http_t *http = connection.http;
    if (!http) {
        answer.problem = "no IPP connection to " + where + " within " + std::to_string(request.connectMs) + " ms";
        return answer;
    }
    // Asked back four times a second while the printer is silent. TLS starts
    // only now, so that its handshake keeps to the connection's limit too.
    Deadline deadline{Clock::now() + std::chrono::milliseconds(request.connectMs), &m_abandoned};
    httpSetTimeout(http, 0.25, &Deadline::keepWaiting, &deadline);
    if (request.tls && httpEncryption(http, HTTP_ENCRYPTION_ALWAYS) != 0) {
        answer.problem = "no TLS connection to " + where + ": " + CupsConnection::lastError();
        return answer;
    }
    readCertificate(http, request, answer);
    deadline.until = Clock::now() + std::chrono::milliseconds(request.answerMs);

    ipp_t *message = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, request.printerUri.c_str());
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    requestAttributes(message, kAsked);
    const std::string resource = request.resource.empty() ? "/" : request.resource;
    http_status_t status = cupsSendRequest(http, message, resource.c_str(), ippLength(message));
    ippDelete(message);
    while (status == HTTP_STATUS_CONTINUE)
        status = httpUpdate(http);
    if (status != HTTP_STATUS_OK) {
        answer.problem = Clock::now() >= deadline.until
            ? "no IPP answer from " + where + " within " + std::to_string(request.answerMs) + " ms"
            : "the printer at " + where + " refused the request (HTTP " + std::to_string(int(status)) + ")";
        return answer;
    }
    std::string body;
    std::string problem;
    if (!readBody(http, request.maxBytes, body, problem)) {
        answer.problem = Clock::now() >= deadline.until
            ? "no IPP answer from " + where + " within " + std::to_string(request.answerMs) + " ms"
            : problem;
        return answer;
    }
    IppPtr response(ippNew());
    Cursor cursor{&body};
    ipp_state_t state = IPP_STATE_IDLE;
    while ((state = ippReadIO(&cursor, &Cursor::read, 1, nullptr, response.get())) != IPP_STATE_DATA)
        if (state == IPP_STATE_ERROR || cursor.at >= body.size())
            break;
    if (state != IPP_STATE_DATA) {
        answer.problem = "the printer's answer is not IPP";
        return answer;
    }
    const ipp_status_t ippStatus = ippGetStatusCode(response.get());
    if (ippStatus > IPP_STATUS_OK_CONFLICTING) {
        answer.problem = std::string("the printer refused: ") + ippErrorString(ippStatus);
        return answer;
    }
    readAttributes(response.get(), answer);
    answer.answered = true;
    return answer;
}

} // namespace quillmark::cups

extern "C" quillmark::device::DeviceBackend *quillmark_create_cups_device_backend()
{
    return new quillmark::cups::CupsDeviceBackend();
}

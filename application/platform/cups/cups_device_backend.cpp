/*
 * Asks one printer for its attributes over IPP and turns the response into a PrinterAttributes.
 * printerAttributes() builds the request, runs it through exchangeWithDevice() and hands the
 * response to readAttributes(), whose helpers cap the length of lists and texts. A failed exchange
 * or a refusal becomes text in `problem`, and `answered` is set only once the attributes have been
 * read. The stop source is the one thing calls share: after abandon(), each later call ends with
 * the closing message.
 */
#include "platform/cups/cups_device_backend.h"

#include "platform/cups/cups_device_exchange.h"
#include "platform/cups/cups_requests.h"
#include "platform/cups/cups_state_mapping.h"

#include <chrono>
#include <cups/cups.h>
#include <stdexcept>

namespace quillmark::cups {

using device::AttributesRequest;
using device::PrinterAttributes;

namespace {

// Each name here is read in readAttributes(); a field added there needs its name here too, or the
// printer is not asked for it.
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

// The limit counts bytes, not characters.
std::string cut(std::string text)
{
    if (text.size() > PrinterAttributes::kMaxText)
        text.resize(PrinterAttributes::kMaxText);
    return text;
}

std::vector<std::string> textsOf(ipp_t *response, const char *name)
{
    // IPP_TAG_ZERO matches whatever value type the printer chose, such as keyword, name or text.
    std::vector<std::string> values =
        texts(ippFindAttribute(response, name, IPP_TAG_ZERO), PrinterAttributes::kMaxValues);
    for (std::string &value : values)
        value = cut(std::move(value));
    return values;
}

std::vector<int> integersOf(ipp_t *response, const char *name)
{
    std::vector<int> values;
    // An attribute sent with another type is not found and gives an empty list. Negative numbers
    // are kept as sent.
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
        // Octet strings carry their own length and may hold zero bytes. An element without data
        // becomes an empty string, so those after it keep their index.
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

void readAttributes(ipp_t *response, PrinterAttributes &answer)
{
    answer.state = integerOf(response, "printer-state", 0);
    answer.stateReasons = textsOf(response, "printer-state-reasons");
    // IPP says "none" for no reasons. It is dropped only when alone, and before the list is copied
    // into `facts` below.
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
    // Only this copy says Idle; answer.state still reports Stopped.
    facts.state = answer.state == int(CupsPrinterState::Stopped) ? int(CupsPrinterState::Idle) : answer.state;
    facts.reasons = answer.stateReasons;
    facts.stateMessage = answer.stateMessage;
    answer.statusBits = cupsStatusBits(facts);
    constexpr std::uint32_t kError = 0x2; // PrinterStatus::Error
    // Without this, a stopped device whose reasons and message gave no bits would look fine: 0
    // becomes 0x2, while bits already found stay untouched.
    if (answer.state == int(CupsPrinterState::Stopped) && answer.statusBits == 0)
        answer.statusBits = kError;
}

void takeCertificate(const DeviceCertificate &certificate, PrinterAttributes &answer)
{
    answer.encrypted = certificate.encrypted;
    answer.trust = certificate.trust;
    answer.selfSigned = certificate.selfSigned;
    answer.namesTheHost = certificate.namesTheHost;
    answer.certificate = cut(certificate.summary);
}

} // namespace

PrinterAttributes CupsDeviceBackend::printerAttributes(const AttributesRequest &request)
{
    // Filled by position, so the order must match DeviceAddress. With an empty hostName the
    // certificate is checked against the address.
    const DeviceAddress device{request.address, request.port, request.resource, request.tls, request.hostName};
    // The request's two limits make the exchange's one deadline.
    DeviceLimits limits;
    limits.connectMs = request.connectMs;
    // With 2000 ms to connect and 5000 ms to answer, the whole exchange gets 7000 ms; connecting
    // in 500 ms leaves 6500 ms for the rest.
    limits.exchange = std::chrono::milliseconds(request.connectMs + request.answerMs);
    limits.maxAnswerBytes = request.maxBytes;
    // exchangeWithDevice() takes ownership even when it throws, so the message is neither freed
    // here nor used after that call.
    ipp_t *message = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, request.printerUri.c_str());
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    requestAttributes(message, kAsked);

    PrinterAttributes answer;
    const std::string where = "the printer at " + request.address + ":" + std::to_string(request.port);
    DeviceCertificate certificate;
    IppPtr response;
    // DeviceExchangeStopped derives from std::runtime_error, so its handler must come first. Other
    // errors are worded as predicates that follow `where`.
    try {
        response = exchangeWithDevice(device, message, limits, {m_closing.get_token()}, &certificate);
    } catch (const DeviceExchangeStopped &) {
        answer.problem = "the program is closing";
    } catch (const std::runtime_error &error) {
        answer.problem = cut(where + " " + error.what());
    }
    // Copied before the early return because an exchange can fail after its certificate was read.
    // If no connection was made, these are the defaults.
    takeCertificate(certificate, answer);
    if (!response)
        return answer;
    // Success codes up to this one include answers with ignored or substituted attributes, which
    // are still read.
    if (const ipp_status_t status = ippGetStatusCode(response.get()); status > IPP_STATUS_OK_CONFLICTING) {
        const std::string said = textOf(response.get(), "status-message");
        answer.problem = cut(where + " refused the request: " + (said.empty() ? ippErrorString(status) : said));
        return answer;
    }
    readAttributes(response.get(), answer);
    answer.answered = true;
    return answer;
}

} // namespace quillmark::cups

extern "C" quillmark::device::DeviceBackend *quillmark_create_cups_device_backend()
{
    // The caller receives a raw pointer and owns the object.
    return new quillmark::cups::CupsDeviceBackend();
}

#include "platform/cups/cups_state_mapping.h"

#include "platform/spooler/device_uri.h"
#include "platform/spooler/spooler_bits.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace quillmark::cups {

using namespace spooler;

namespace {

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Reasons that name a condition the spooler has a status bit for.
constexpr std::pair<const char *, std::uint32_t> kReasonBits[] = {
    {"paused", PrinterStatus::Paused},
    {"moving-to-paused", PrinterStatus::Paused},
    {"media-empty", PrinterStatus::PaperOut},
    {"media-jam", PrinterStatus::PaperJam},
    {"toner-low", PrinterStatus::TonerLow},
    {"marker-supply-low", PrinterStatus::TonerLow},
    {"toner-empty", PrinterStatus::NoToner},
    {"marker-supply-empty", PrinterStatus::NoToner},
    {"offline", PrinterStatus::Offline},
    {"shutdown", PrinterStatus::Offline},
    {"door-open", PrinterStatus::DoorOpen},
    {"cover-open", PrinterStatus::DoorOpen},
    {"interlock-open", PrinterStatus::DoorOpen},
    {"output-area-full", PrinterStatus::OutputBinFull},
    {"spool-area-full", PrinterStatus::OutOfMemory},
    {"marker-waste-full", PrinterStatus::UserIntervention},
};

// The scheduler's backends say so when they cannot reach the device.
bool saysDeviceUnreachable(const std::string &message)
{
    const std::string text = lowered(message);
    return text.find("unavailable") != std::string::npos || text.find("not exist") != std::string::npos
        || text.find("not responding") != std::string::npos || text.find("unable to connect") != std::string::npos;
}

} // namespace

std::string baseReason(const std::string &reason)
{
    for (const char *suffix : {"-report", "-warning", "-error"})
        if (endsWith(reason, suffix))
            return reason.substr(0, reason.size() - std::string(suffix).size());
    return reason;
}

std::uint32_t cupsStatusBits(const CupsPrinterFacts &facts)
{
    std::uint32_t bits = 0;
    if (facts.state == int(CupsPrinterState::Processing))
        bits |= PrinterStatus::Printing;
    if (facts.state == int(CupsPrinterState::Stopped))
        bits |= PrinterStatus::Paused;
    if (!facts.acceptingJobs)
        bits |= PrinterStatus::NotAvailable;
    for (const std::string &reason : facts.reasons) {
        // A report only informs (a supply getting low, the media the next
        // job wants): it names no condition of the printer's.
        if (endsWith(reason, "-report"))
            continue;
        const std::string base = baseReason(reason);
        bool known = false;
        for (const auto &[name, bit] : kReasonBits) {
            if (base == name) {
                bits |= bit;
                known = true;
            }
        }
        if (base == "media-needed") {
            bits |= PrinterStatus::PaperOut;
            known = true;
        }
        if (base == "connecting-to-device" && saysDeviceUnreachable(facts.stateMessage)) {
            bits |= PrinterStatus::Offline;
            known = true;
        }
        if (!known && endsWith(reason, "-error"))
            bits |= PrinterStatus::Error;
    }
    // Between its tries to reach the device the backend drops
    // connecting-to-device, but the job waits on and the message still says why.
    if (facts.state == int(CupsPrinterState::Processing) && saysDeviceUnreachable(facts.stateMessage))
        bits |= PrinterStatus::Offline;
    return bits;
}

std::uint32_t cupsAttributeBits(const CupsPrinterFacts &facts)
{
    constexpr std::uint32_t kCupsRemote = 0x2;     // CUPS_PRINTER_REMOTE
    std::uint32_t bits = PrinterAttribute::Queued; // every CUPS queue spools
    if (facts.isDefault)
        bits |= PrinterAttribute::Default;
    if (facts.shared)
        bits |= PrinterAttribute::Shared;
    const DeviceLink link = parseDeviceUri(facts.deviceUri).link;
    if (link == DeviceLink::Network || link == DeviceLink::NetworkService || (facts.printerType & kCupsRemote))
        bits |= PrinterAttribute::Network;
    else
        bits |= PrinterAttribute::Local;
    return bits;
}

std::uint32_t cupsJobStatusBits(int jobState)
{
    switch (jobState) {
    case 4: // pending-held
        return JobStatus::Paused;
    case 5: // processing
        return JobStatus::Printing;
    case 6: // processing-stopped: the queue is stopped under it
        return JobStatus::BlockedDevq;
    case 7: // canceled
        return JobStatus::Deleted;
    case 8: // aborted
        return JobStatus::Error;
    case 9: // completed
        return JobStatus::Complete | JobStatus::Printed;
    default: // 3 pending, or unknown
        return 0;
    }
}

} // namespace quillmark::cups

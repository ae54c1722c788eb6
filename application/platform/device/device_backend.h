#pragma once

// The printer itself, asked over IPP (Get-Printer-Attributes) for its state
// and supplies: one bounded request, no printing. Plain C++ with UTF-8 texts,
// so the CUPS implementation builds into the library loaded at run time.
// Calls block (a connection to a device that does not answer waits for its
// limit): callers run them on a worker thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::device {

// Where and how to ask.
struct AttributesRequest {
    std::string address; // where to connect: an address, or a host name
    int port = 631;
    std::string resource;   // "/ipp/print"
    bool tls = false;       // ipps
    std::string printerUri; // sent as printer-uri, naming the printer as it knows itself
    std::string hostName;   // the name its certificate should carry
    // Until connected; the whole exchange, the answer read whole, within
    // connectMs + answerMs.
    int connectMs = 2000;
    int answerMs = 2000;
    std::size_t maxBytes = 512 * 1024;
};

// What the printer said (each list at most kMaxValues entries, each text at
// most kMaxText bytes: the answer is outside data).
struct PrinterAttributes {
    static constexpr std::size_t kMaxValues = 64;
    static constexpr std::size_t kMaxText = 1024;

    bool answered = false;
    std::string problem; // why there is no answer

    int state = 0; // printer-state: 3 idle, 4 processing, 5 stopped; 0 not given
    std::vector<std::string> stateReasons;
    std::string stateMessage;
    // The state and reasons as the spooler's status bits (spooler_bits.h),
    // read as a device's: a stopped device has an error, not a paused queue.
    std::uint32_t statusBits = 0;

    std::vector<std::string> markerNames, markerColors, markerTypes;
    std::vector<int> markerLevels, markerLowLevels, markerHighLevels;
    std::vector<std::string> supplies;           // printer-supply, in the PWG form "index=1;type=toner;…;"
    std::vector<std::string> supplyDescriptions; // printer-supply-description

    std::string makeAndModel;
    std::string moreInfo; // printer-more-info: its web page

    // Over TLS: how far its certificate is trusted, in libcups' terms
    // ("ok", "invalid", "changed", "expired", "renewed", "unknown"), and the
    // certificate in a few words. The answer is read whatever the trust: a
    // printer's own certificate is the norm, and nothing is sent to it.
    bool encrypted = false;
    std::string trust;
    bool selfSigned = false;   // issued by itself, as printers make their own
    bool namesTheHost = false; // made out to the name it was asked by
    std::string certificate;
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    // Called from another thread when the program is closing: calls under way
    // give up at their next chance, later ones fail at once.
    virtual void abandon() {}
    // Safe to call from several threads at once.
    virtual PrinterAttributes printerAttributes(const AttributesRequest &request) = 0;
};

// Where there is no way to ask a printer over IPP: every call says why.
class UnavailableDeviceBackend : public DeviceBackend {
public:
    explicit UnavailableDeviceBackend(std::string why) : m_why(std::move(why)) {}
    PrinterAttributes printerAttributes(const AttributesRequest &) override
    {
        PrinterAttributes answer;
        answer.problem = m_why;
        return answer;
    }

private:
    std::string m_why;
};

} // namespace quillmark::device

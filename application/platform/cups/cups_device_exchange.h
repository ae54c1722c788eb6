#pragma once

// One IPP request to a printer itself (not to the scheduler), for setting it
// up and for its health check alike, bounded in every part: connecting within
// its own limit, the whole exchange (connect, TLS handshake, request and
// answer) within a total deadline however the printer behaves (silent, a
// handshake or an answer trickled without end, "100 Continue" lines without
// end), the answer within a number of bytes, and ended at once by a stop.
// libcups bounds only silence, so at the deadline a thread of the exchange's
// own shuts the connection's socket, which makes the libcups call under way
// fail.

#include "platform/cups/cups_connection.h"

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace quillmark::cups {

struct DeviceLimits {
    int connectMs = 5000;
    // The whole exchange, connecting included.
    std::chrono::milliseconds exchange{10000};
    std::size_t maxAnswerBytes = 4 * 1024 * 1024;
    // How often a deadline that came while libcups was still connecting looks
    // again for the socket to shut (the connect may succeed as it is cancelled).
    std::chrono::milliseconds recheck{20};
};

// Where a printer answers: the host (or address) to connect to, the port,
// the resource path, and whether the connection is encrypted from the start.
struct DeviceAddress {
    std::string host;
    int port = 631;
    std::string resource;
    bool encrypted = false;
    std::string certifiedName; // the name its certificate should carry (the host when empty)
};

// The certificate of an encrypted connection. It is accepted whatever its
// trust, as the print system accepts a printer's own, and never stored.
struct DeviceCertificate {
    bool encrypted = false;
    std::string trust; // "ok", "invalid", "changed", "expired", "renewed", "unknown"
    bool selfSigned = false;
    bool namesTheHost = false;
    std::string summary; // libcups' summary of it
};

// A span as a reader's figure: "10 s", "0.5 s".
std::string secondsText(std::chrono::milliseconds span);

// What ends an exchange that a stop ended.
class DeviceExchangeStopped : public std::runtime_error {
public:
    DeviceExchangeStopped() : std::runtime_error("stopped") {}
};

// Sends `request` (taking it) and returns the printer's answer, whatever its
// IPP status. When no whole answer came, throws std::runtime_error with what
// happened as a predicate ("does not answer: …", "did not answer in full
// within 10 s", …), or DeviceExchangeStopped when a stop asked for on any of
// `stops` ended it. Once connected, what the connection's certificate was goes
// into `certificate` when one is given, whatever happens next.
IppPtr exchangeWithDevice(const DeviceAddress &device, ::_ipp_s *request, const DeviceLimits &limits,
                          const std::vector<std::stop_token> &stops, DeviceCertificate *certificate = nullptr);

} // namespace quillmark::cups

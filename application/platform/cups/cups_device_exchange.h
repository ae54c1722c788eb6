#pragma once

// One IPP request to a printer itself (not to the scheduler), bounded in every
// part: connecting within its own limit, the whole exchange within a total
// deadline however the printer behaves (silent, an answer trickled without
// end, "100 Continue" lines without end), the answer within a number of
// bytes, and ended at once by a stop. libcups bounds only silence, so at the
// deadline a thread of the exchange's own shuts the connection's socket,
// which makes the libcups call under way fail.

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
};

// Where a printer answers: the host (or address) to connect to, the port,
// the resource path, and whether the connection is encrypted from the start.
struct DeviceAddress {
    std::string host;
    int port = 631;
    std::string resource;
    bool encrypted = false;
};

// What ends an exchange that a stop ended.
class DeviceExchangeStopped : public std::runtime_error {
public:
    DeviceExchangeStopped() : std::runtime_error("stopped") {}
};

// Sends `request` (taking it) and returns the printer's answer, whatever its
// IPP status. When no whole answer came, throws std::runtime_error with what
// happened as a predicate ("does not answer: …", "did not answer in full
// within 10 s", …), or DeviceExchangeStopped when a stop asked for on any of
// `stops` ended it.
IppPtr exchangeWithDevice(const DeviceAddress &device, ::_ipp_s *request, const DeviceLimits &limits,
                          const std::vector<std::stop_token> &stops);

} // namespace quillmark::cups

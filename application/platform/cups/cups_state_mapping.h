#pragma once

// How the facts the CUPS scheduler keeps about a queue map onto the spooler's
// status and attribute bits, so everything above the spooler seam reads a CUPS
// queue the way it reads any other printer. Pure functions, plain C++.

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::cups {

// IPP printer-state values.
enum class CupsPrinterState { Idle = 3, Processing = 4, Stopped = 5 };

struct CupsPrinterFacts {
    int state = int(CupsPrinterState::Idle);
    std::vector<std::string> reasons; // printer-state-reasons, as the scheduler sent them
    std::string stateMessage;         // printer-state-message
    bool acceptingJobs = true;
    bool shared = false;
    bool isDefault = false;
    std::string deviceUri;
    std::uint32_t printerType = 0; // CUPS printer-type bits
};

// A state reason without its "-report", "-warning" or "-error" suffix.
std::string baseReason(const std::string &reason);

std::uint32_t cupsStatusBits(const CupsPrinterFacts &facts);
std::uint32_t cupsAttributeBits(const CupsPrinterFacts &facts);
// IPP job-state (3 pending … 9 completed) as spooler job status bits.
std::uint32_t cupsJobStatusBits(int jobState);

} // namespace quillmark::cups

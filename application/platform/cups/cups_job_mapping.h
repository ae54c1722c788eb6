#pragma once

// How a job's attributes and states translate between the printing service and
// the CUPS scheduler. Pure functions over plain C++ values (the paper sizes
// come from libcups' table of standard media).

#include "platform/printing/print_backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::cups {

// IPP job-state (3 pending … 9 completed) with its job-state-reasons as spooler
// job status bits. A job still receiving its document is spooling; one being
// cancelled while it prints is deleting.
std::uint32_t jobStatusBits(int jobState, const std::vector<std::string> &reasons);

// The attributes to send: one per name (a later one wins), and a paper source
// or media type folded with the paper size into "media-col", the only form in
// which a CUPS queue passes them on to the printer. A paper size whose
// dimensions libcups cannot tell stays a plain "media".
std::vector<printing::Attribute> schedulerAttributes(const std::vector<printing::Attribute> &attributes);

// "photographic-glossy" as "Photographic Glossy", for values the print system
// has no name for in the user's language.
std::string readableKeyword(const std::string &keyword);

} // namespace quillmark::cups

#pragma once

// The words of the spooler's printer status and attribute bits: one table for
// every platform, read the same way whether the bits came from winspool or
// were mapped from a CUPS queue. Plain C++, so the Windows build of the
// spooler layer and its tests share it without the toolkit.

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::spooler {

// The words of the set status bits, in bit order; {"Ready"} when none has a word.
std::vector<std::string> statusWords(std::uint32_t status);
// The words of the set attribute bits, in bit order; {"None"} when none has a word.
std::vector<std::string> attributeWords(std::uint32_t attributes);

} // namespace quillmark::spooler

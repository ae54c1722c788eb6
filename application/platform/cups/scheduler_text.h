#pragma once

// Texts that a printer or an announcement supplies and the print system
// stores in its configuration (a queue's description and location). The CUPS
// scheduler writes each setting as one line of its printers file and reads
// that file back at its next start, so a line break in such a text would let
// the printer write settings of its own (another default printer, another
// device address). Plain C++ over UTF-8, like the backends that use it.

#include <cstddef>
#include <string>

namespace quillmark::cups {

// The most a stored text keeps, in bytes of UTF-8.
inline constexpr std::size_t kMaxSchedulerText = 255;

// `text` as one line of plain text: control characters (line breaks and tabs
// among them, C1 controls and the Unicode line and paragraph separators too)
// become spaces, runs of spaces one, both ends trimmed; bytes that are not
// UTF-8 are dropped; at most `maxBytes` bytes, cut between characters.
std::string schedulerText(const std::string &text, std::size_t maxBytes = kMaxSchedulerText);

// Whether `name` is a queue name the print system stores as it is: 1 to 127
// ASCII letters, digits, '_' and '-', not starting with '-' (a name that
// reads as an option on a command line).
bool isPlainQueueName(const std::string &name);

} // namespace quillmark::cups

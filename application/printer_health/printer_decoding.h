#pragma once

#include "platform/spooler/spooler_bits.h"

#include <QStringList>

namespace quillmark {

// The words of the set status bits, in bit order; ["Ready"] when none has a word.
QStringList decodePrinterStatus(std::uint32_t status);
// The words of the set attribute bits, in bit order; ["None"] when none has a word.
QStringList decodePrinterAttributes(std::uint32_t attributes);

} // namespace quillmark

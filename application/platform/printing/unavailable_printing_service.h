#pragma once

#include "platform/printing/native_printing_service.h"

#include <memory>

namespace quillmark {

// Stands in where the program has no print system support for the system
// yet: every call fails with "not available on this system", so the program
// starts and the printing screens say so as a notice.
inline std::unique_ptr<PrintingService> makeUnavailablePrintingService()
{
    return std::make_unique<NativePrintingService>(
        [] { return std::make_unique<printing::UnavailablePrintBackend>("printing is not available on this system"); });
}

} // namespace quillmark

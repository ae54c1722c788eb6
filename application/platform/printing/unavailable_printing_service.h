#pragma once

#include "core/logging.h"
#include "platform/printing/printing_service.h"

namespace quillmark {

// Stands in where the program has no printing service for the system yet: the
// PDF engine reports that it cannot start (start-up does not examine it), so
// the program starts and the printing screens can say it is not available.
class UnavailablePrintingService : public PrintingService {
public:
    bool startPdfEngine() override
    {
        qCInfo(lcPrinting) << "the printing service is not available on this system";
        return false;
    }
};

} // namespace quillmark

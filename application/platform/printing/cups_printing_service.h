#pragma once

#include "platform/printing/printing_service.h"

namespace quillmark {

// The printing service over the CUPS scheduler.
class CupsPrintingService : public PrintingService {
public:
    bool startPdfEngine() override;
    bool pdfEngineStarted() const { return m_pdfEngineStarted; }

private:
    bool m_pdfEngineStarted = false;
};

} // namespace quillmark

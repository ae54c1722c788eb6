#include "platform/printing/cups_printing_service.h"

#include "core/logging.h"

namespace quillmark {

bool CupsPrintingService::startPdfEngine()
{
    // Under CUPS there is nothing to load up front: the scheduler converts PDF
    // jobs itself (pdftopdf and the printer's filter chain), and the preview's
    // renderer initialises on the first document it opens. Starting is therefore
    // only recorded, which keeps start-up free of work no screen needs yet.
    if (!m_pdfEngineStarted) {
        m_pdfEngineStarted = true;
        qCDebug(lcPrinting) << "PDF engine ready (scheduler-side conversion)";
    }
    return true;
}

} // namespace quillmark

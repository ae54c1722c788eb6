/*
 * Opens a PDF through an entry point looked up by name at run time, turning a failed lookup into a
 * result with no document and the reason.
 */
#include "Print/pdf_document.h"

#include "platform/printing/pdf_pages.h"

namespace quillmark {

OpenedPdf openPdf(const QString &path)
{
    using Open = void (*)(const QString *, OpenedPdf *);
    QString problem;
    const auto open = reinterpret_cast<Open>(pdfModuleEntry("quillmark_open_pdf", problem));
    if (!open)
        return {nullptr, QStringLiteral("the PDF support could not be loaded (%1)").arg(problem)};
    OpenedPdf opened;
    open(&path, &opened);
    return opened;
}

} // namespace quillmark

#pragma once

// A PDF file as the preview reads it: its pages' sizes and their renderings.
// The PDF library (QtPdf, with PDFium inside) is large, and no screen needs it
// until a preview opens, so it lives in a module of its own
// (libquillmark_pdf, beside this library), loaded on the first openPdf().

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace quillmark {

class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page as an image of `size` pixels. Callable from any one thread at
    // a time.
    virtual QImage render(int page, QSize size) = 0;
};

// A document opened, or why not ("the file is not a valid PDF document").
struct OpenedPdf {
    std::shared_ptr<PdfDocument> document;
    QString error;
};

// Opens `path` (blocking: call it on a worker thread). When the PDF module
// cannot be loaded, the error says so.
OpenedPdf openPdf(const QString &path);

} // namespace quillmark

// The module's entry point, resolved at run time.
extern "C" __attribute__((visibility("default"))) void quillmark_open_pdf(const QString *path,
                                                                          quillmark::OpenedPdf *opened);
extern "C" __attribute__((visibility("default"))) int quillmark_pdf_page_count(const QString *path, QString *error);

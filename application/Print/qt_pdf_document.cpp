// The PDF module (libquillmark_pdf): documents opened and rendered with QtPdf.

#include "Print/pdf_document.h"

#include <QMutex>
#include <QPainter>
#include <QPdfDocument>

namespace quillmark {

namespace {

// The PDF library is one state for the whole process: its documents are
// opened, read, rendered and closed one call at a time, from whichever
// thread, the preview's renderings and a page count for printing alike.
QMutex &libraryLock()
{
    static QMutex lock;
    return lock;
}

QString pdfErrorText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return QString();
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file was not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("the file is not a valid PDF document");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the document is protected by a password");
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
        break;
    }
    return QStringLiteral("the document could not be read");
}

class QtPdfDocument : public PdfDocument {
public:
    explicit QtPdfDocument(std::unique_ptr<QPdfDocument> document) : m_document(std::move(document)) {}
    ~QtPdfDocument() override
    {
        const QMutexLocker locked(&libraryLock());
        m_document.reset();
    }
    int pageCount() const override
    {
        const QMutexLocker locked(&libraryLock());
        return m_document->pageCount();
    }
    QSizeF pagePointSize(int page) const override
    {
        const QMutexLocker locked(&libraryLock());
        return m_document->pagePointSize(page);
    }
    QImage render(int page, QSize size) override
    {
        QImage image;
        {
            const QMutexLocker locked(&libraryLock());
            image = m_document->render(page, size);
        }
        // The page is paper: what the document leaves transparent shows white.
        QImage paper(image.size(), QImage::Format_ARGB32_Premultiplied);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, image);
        return paper;
    }

private:
    std::unique_ptr<QPdfDocument> m_document;
};

} // namespace

} // namespace quillmark

void quillmark_open_pdf(const QString *path, quillmark::OpenedPdf *opened)
{
    using namespace quillmark;
    const QMutexLocker locked(&libraryLock());
    auto document = std::make_unique<QPdfDocument>();
    const QPdfDocument::Error error = document->load(*path);
    if (error != QPdfDocument::Error::None) {
        *opened = {nullptr, pdfErrorText(error)};
        return;
    }
    if (document->pageCount() < 1) {
        *opened = {nullptr, QStringLiteral("the document has no pages")};
        return;
    }
    // No thread owns it from now on: the renderings read it from workers, one
    // at a time under the PDF library's own lock, and whichever holds it last
    // (the preview, or a rendering that outlived it) deletes it.
    document->moveToThread(nullptr);
    *opened = {std::make_shared<QtPdfDocument>(std::move(document)), QString()};
}

int quillmark_pdf_page_count(const QString *path, QString *error)
{
    using namespace quillmark;
    const QMutexLocker locked(&libraryLock());
    QPdfDocument document;
    const QPdfDocument::Error failure = document.load(*path);
    if (failure != QPdfDocument::Error::None) {
        *error = pdfErrorText(failure);
        return -1;
    }
    return document.pageCount();
}

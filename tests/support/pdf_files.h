#pragma once

// PDF files for the printing tests.

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace quillmark::test {

// A PDF of `pages` pages, each showing "Page N" large in its middle.
inline bool writeNumberedPdf(const QString &path, int pages, QPageSize::PageSizeId size = QPageSize::A4)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(size));
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Sans"), 48));
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
                         QStringLiteral("Page %1").arg(page));
    }
    return painter.end();
}

// A blank A4 page in a few lines of PDF written out by hand: enough for a
// queue that takes the document as it is.
inline bool writeBlankPagePdf(const QString &path)
{
    QFile pdf(path);
    return pdf.open(QIODevice::WriteOnly)
        && pdf.write("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                     "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                     "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
                     "trailer<</Root 1 0 R>>\n%%EOF\n")
        > 0;
}

} // namespace quillmark::test

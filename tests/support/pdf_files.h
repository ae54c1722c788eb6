#pragma once

// PDF files for the printing tests.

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

} // namespace quillmark::test

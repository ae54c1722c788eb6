// The PDF preview: its page counter, paging, rendering and failures, over
// PDF files written by the test.

#include "Print/PrintingWidget.h"
#include "Print/pdf_preview.h"
#include "pdf_files.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

namespace {

// How much of an image is ink (clearly darker than paper).
double inkShare(const QImage &image)
{
    // A null image has no pixels, so the division at the end would be 0 / 0; returning 0 keeps the
    // share a number that can be compared and printed.
    if (image.isNull())
        return 0;
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    // The width is widened to 64 bits before the multiplication, so the pixel count cannot
    // overflow an int. An image of 100 x 200 with 50 dark pixels gives 50 / 20000 = 0.0025.
    return double(ink) / (qint64(image.width()) * image.height());
}

} // namespace

class TestPdfPreview : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;

    // Writes the document on the first request and returns the same file afterwards, so tests
    // asking for the same page count share it; they must not change it.
    QString pdf(int pages)
    {
        QString path = m_files.filePath(QStringLiteral("%1 pages.pdf").arg(pages));
        if (!QFile::exists(path))
            test::writeNumberedPdf(path, pages);
        return path;
    }

    static void showAndLoad(PdfPreview &preview)
    {
        preview.resize(184, 260);
        preview.show();
        // Runs the event loop until loading ends. On a timeout the macro returns from this helper
        // only, and the calling test goes on with the failure recorded.
        QTRY_VERIFY(!preview.isLoading());
    }

private Q_SLOTS:
    void initTestCase() { ui::loadBundledFonts(); }
    void aOnePageDocumentHasNowhereToGo()
    {
        PdfPreview preview(pdf(1));
        // No event loop has run since the constructor, so the preview must still report that it is
        // loading.
        QVERIFY(preview.isLoading());
        showAndLoad(preview);
        QCOMPARE(preview.pageCount(), 1);
        QCOMPARE(preview.counterText(), QStringLiteral("1 / 1"));
        QVERIFY(!preview.previousButton()->isEnabled());
        QVERIFY(!preview.nextButton()->isEnabled());
        QCOMPARE(preview.previousButton()->accessibleName(), QStringLiteral("Previous page"));
    }

    void nextAndBackPageThroughTheDocument()
    {
        PdfPreview preview(pdf(3));
        showAndLoad(preview);
        // The end of loading does not mean that a page is drawn, so wait for a rendering before
        // reading the image.
        QTRY_VERIFY(preview.renderedCount() >= 1);
        QCOMPARE(preview.counterText(), QStringLiteral("1 / 3"));
        QVERIFY(!preview.previousButton()->isEnabled());
        const QImage first = preview.pageView()->image();
        // The page is drawn, not blank paper: "Page 1" in large letters.
        first.save(test::artifactPath(QStringLiteral("pdf-preview-page-1-rendered.png")));
        QVERIFY2(inkShare(first) > 0.002, qPrintable(QString::number(inkShare(first))));
        // Cross-multiplied 210:297 proportions: 184 x 260 gives 54648 / 54600, about 1.001. The 3%
        // margin absorbs rounding to whole pixels.
        QVERIFY(qAbs(first.width() * 297.0 / (first.height() * 210.0) - 1.0) < 0.03); // an A4 sheet

        // Taken before the click, so that the wait below ends on a new rendering and not on the
        // one of page 1.
        const int rendered = preview.renderedCount();
        QTest::mouseClick(preview.nextButton(), Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(preview.counterText(), QStringLiteral("2 / 3"));
        QVERIFY(preview.previousButton()->isEnabled());
        QVERIFY(preview.nextButton()->isEnabled());
        QTRY_VERIFY(preview.renderedCount() > rendered);
        QVERIFY(preview.pageView()->image() != first);
        test::saveScreenshot(&preview, QStringLiteral("pdf-preview-page-2"));

        // A swipe to the right brings the page before.
        QWheelEvent swipe(QPointF(20, 20), preview.pageView()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(120, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The swipe has an angle delta of 120 sideways and none vertically. sendEvent delivers it
        // before returning, so the counter can be compared at once.
        QApplication::sendEvent(preview.pageView(), &swipe);
        QCOMPARE(preview.counterText(), QStringLiteral("1 / 3"));
        QTest::mouseClick(preview.nextButton(), Qt::LeftButton);
        QTest::mouseClick(preview.nextButton(), Qt::LeftButton);
        QCOMPARE(preview.counterText(), QStringLiteral("3 / 3"));
        QVERIFY(!preview.nextButton()->isEnabled());
    }

    void aFileThatIsNoPdfFailsToLoad_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("broken") << QByteArray("%PDF-1.4\nnot really a document\n");
        QTest::newRow("missing") << QByteArray();
    }
    void aFileThatIsNoPdfFailsToLoad()
    {
        QFETCH(QByteArray, content);
        // The row's tag names the file, so "missing.pdf" is a path that no row writes.
        const QString path = m_files.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        if (!content.isEmpty()) {
            // The file is closed at the end of this block, which flushes the content before the
            // preview opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PdfPreview preview(path);
        // Connected before the event loop runs, so that a failure reported during loading is
        // counted.
        QSignalSpy failures(&preview, &PdfPreview::loadFailed);
        showAndLoad(preview);
        QVERIFY(preview.failureLabel()->isVisible());
        QCOMPARE(preview.failureLabel()->text(), QStringLiteral("Failed to load PDF"));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().first().toString().startsWith(QStringLiteral("Error loading PDF: ")),
                 qPrintable(failures.first().first().toString()));
        QCOMPARE(preview.pageCount(), 0);
    }
};

QUILLMARK_TEST_MAIN(TestPdfPreview)
#include "tst_pdf_preview.moc"

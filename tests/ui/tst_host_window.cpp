// The main window of the program: frameless, navy, 1280 x 720 at (10, 10), and
// invisible until its first frame has been painted.

#include "host_window.h"
#include "test_main.h"
#include "ui/colors.h"

#include <QLabel>
#include <QTest>

using quillmark::HostWindow;

// Each test builds its own window and calls createNativeWindow before showOnFirstFrame, so title,
// flags and geometry are checked before the reveal is asked for.
class TestHostWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looksAndPlacement()
    {
        HostWindow window;
        QVERIFY(window.createNativeWindow());
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillmark"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.geometry(), QRect(10, 10, 1280, 720));
        window.showOnFirstFrame();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // (640, 360) is the middle of the 1280 x 720 area; no content is set here, so the window's
        // own colour shows.
        QCOMPARE(window.grab().toImage().pixelColor(640, 360), QColor::fromRgba(quillmark::ui::colors::navy));
    }

    void revealedOnlyAfterTheFirstFrame()
    {
        HostWindow window;
        QVERIFY(window.createNativeWindow());
        window.setContent(new QLabel(QStringLiteral("content")));
        window.showOnFirstFrame();
        QCOMPARE(window.windowOpacity(), 0.0);
        // The check before runs without a turn of the event loop; QTRY_COMPARE keeps it running
        // until the opacity is 1.
        QTRY_COMPARE(window.windowOpacity(), 1.0);
    }
};

QUILLMARK_TEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"

// See-through windows (dim layers, rounded panels) on a real X server: with a
// compositing manager they are transparent; without one they paint what lies
// behind them, so the screen shows the window under them, never black.

#include "Print/capabilities_dialog.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/see_through.h"
#include "xvfb_server.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <utility>
#include <xcb/xcb.h>

using namespace quillmark;

namespace {

// A dialog that paints only a dark square in its middle, as a dim layer
// paints its panel: the rest of it is left to what lies behind.
class HoleDialog : public QDialog {
public:
    explicit HoleDialog(QWidget *parent) : QDialog(parent)
    {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        ui::makeSeeThrough(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size() / 2).translated(width() / 4, height() / 4), Qt::darkBlue);
    }
};

// What the screen shows at `global`.
QColor onScreen(QPoint global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Claims the selection a compositing manager owns while it runs, as one does.
class StandInCompositor {
public:
    StandInCompositor()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 13, "_NET_WM_CM_S0"), nullptr);
        xcb_set_selection_owner(m_connection, m_window, atom->atom, XCB_CURRENT_TIME);
        free(atom);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); // a round trip
    }
    ~StandInCompositor() { xcb_disconnect(m_connection); }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
};

} // namespace

class TestSeeThrough : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void withoutACompositorTheWindowBehindShows()
    {
        QVERIFY(!ui::screenComposites());
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(50, 50, 400, 300);
        QPalette red = owner.palette();
        red.setColor(QPalette::Window, Qt::red);
        owner.setPalette(red);
        owner.setAutoFillBackground(true);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        HoleDialog dialog(&owner);
        QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
        dialog.setGeometry(100, 100, 200, 160);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint corner = dialog.mapToGlobal(QPoint(4, 4));
        const QPoint middle = dialog.mapToGlobal(QPoint(100, 80));
        QTRY_COMPARE(onScreen(middle), QColor(Qt::darkBlue));
        QCOMPARE(onScreen(corner), QColor(Qt::red)); // the owner, not black
    }

    // A window moved after it showed (a dialog that centres itself once its
    // content is in) paints what lies behind it at its new place.
    void aMovedWindowShowsWhatIsBehindItThere()
    {
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(50, 50, 600, 300);
        auto *left = new QWidget(&owner);
        left->setGeometry(0, 0, 300, 300);
        for (auto [half, colour] : {std::pair{left, QColor(Qt::red)}, std::pair{&owner, QColor(Qt::green)}}) {
            QPalette palette = half->palette();
            palette.setColor(QPalette::Window, colour);
            half->setPalette(palette);
            half->setAutoFillBackground(true);
        }
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        HoleDialog dialog(&owner);
        dialog.setGeometry(100, 100, 200, 160); // over the red half
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(onScreen(dialog.mapToGlobal(QPoint(4, 4))), QColor(Qt::red));
        dialog.move(400, 100); // over the green half
        QTRY_COMPARE(dialog.mapToGlobal(QPoint(0, 0)), QPoint(400, 100));
        QTRY_COMPARE(onScreen(dialog.mapToGlobal(QPoint(4, 4))), QColor(Qt::green));
        QCOMPARE(onScreen(dialog.mapToGlobal(QPoint(100, 80))), QColor(Qt::darkBlue));
    }

    // A real dim layer without a compositor: the window dimmed under it, as
    // the screen shows it.
    void aDimLayerDimsTheWindow_data()
    {
        QTest::addColumn<ui::ThemeMode>("theme");
        QTest::newRow("light") << ui::ThemeMode::Light;
        QTest::newRow("dark") << ui::ThemeMode::Dark;
    }
    void aDimLayerDimsTheWindow()
    {
        QFETCH(ui::ThemeMode, theme);
        ui::applyTheme(theme);
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(0, 0, 800, 560);
        auto *column = new QVBoxLayout(&owner);
        column->addWidget(new QLabel(QStringLiteral("The page under the dialog")), 0, Qt::AlignTop);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        const QColor pageCorner = onScreen(QPoint(790, 550));
        PrinterCapabilities capabilities;
        capabilities.paperSizes = {{QStringLiteral("iso_a4_210x297mm"), QStringLiteral("A4"), 210, 297}};
        CapabilitiesDialog dialog(QStringLiteral("Office"), capabilities, &owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Darker than the page was, not black.
        QTRY_VERIFY(onScreen(QPoint(790, 550)).lightness() < pageCorner.lightness());
        QVERIFY(onScreen(QPoint(790, 550)).lightness() > 20);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 0, 0, 800, 560)
            .save(test::artifactPath(QStringLiteral("dim-layer-no-compositor-") + ui::themeModeName(theme)
                                     + QStringLiteral(".png")));
    }

    void withACompositorTheWindowIsTransparent()
    {
        StandInCompositor compositor;
        QVERIFY(ui::screenComposites());
        QWidget owner;
        HoleDialog dialog(&owner);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    }
};

QUILLMARK_XVFB_TEST_MAIN(TestSeeThrough)
#include "tst_see_through.moc"

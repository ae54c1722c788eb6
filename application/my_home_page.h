#pragma once

#include "base/value_notifier.h"
#include "widget/menu_pane.h"

#include <QWidget>

class QStackedWidget;

namespace quillmark {

namespace ui {
class AppTheme;
} // namespace ui
class ServiceRegistry;
class TitleStrip;

// The home window: its own title strip, the menu pane on the left and, on the
// right, the page at the selected index. The six pages are built once and
// kept alive while the window lives, so each keeps its state while hidden:
// the selected one with the window, the others right after the window's
// first frame (their start-up work then runs, as it would have at once), or
// earlier when something asks for one.
class MyHomePage : public QWidget {
    Q_OBJECT
public:
    // The menu, in order; the last entry opens the settings dialog.
    static const QList<NavEntry> &navigationTable();
    static bool isCompactSize(QSize logicalSize);

    // The pages take the platform services they need from `registry`; the
    // settings dialog offers the choice of `theme` (none when null).
    MyHomePage(ServiceRegistry &registry, ui::AppTheme *theme, QWidget *parent = nullptr);
    ~MyHomePage() override;

    int selectedIndex() const { return m_selectedIndex; }
    IndexNotifier *indexNotifier() const { return _indexNotifier; }
    // Every page, built now if it was not yet.
    const QList<QWidget *> &pages();
    // The page at `index`, built now if it was not yet; null out of range.
    QWidget *page(int index);
    QWidget *currentPage() const;
    MenuPane *menuPane() const { return m_menu; }
    TitleStrip *titleStrip() const { return m_titleStrip; }
    bool isCompact() const;

    // The action of the menu entry at `index`.
    void tapMenuEntry(int index);
    // The Printer Health page with `printer` chosen, or the Print Queue page
    // following its jobs (a printer event's actions).
    void openPrinterHealth(const QString &printer);
    void openPrintQueue(const QString &printer);
    // Whether the session's printer listener runs in this window, and each
    // event it hands on: the Printer Health page's strip of all printers
    // follows them.
    void setPrinterEventsLive(bool live);
    void notePrinterEvent();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makePage(int index);
    // The work a page does once the window has its first frame.
    static void startAfterFirstFrame(QWidget *page);
    void buildRemainingPages();
    void setSelectedIndex(int index);
    void _handleIndexChanged();
    void _showSettingsDialog();

    ServiceRegistry &m_registry;
    ui::AppTheme *m_theme;
    int m_selectedIndex = 0;
    IndexNotifier *_indexNotifier;
    QList<QWidget *> _pages; // a page, or the empty stand-in of one not built yet
    QList<bool> m_built;
    TitleStrip *m_titleStrip;
    MenuPane *m_menu;
    QStackedWidget *m_pageArea;
    bool m_firstFrameWatched = false;
    bool m_firstFramePainted = false;
    bool m_printerEventsLive = false;
};

} // namespace quillmark

#pragma once

#include <QWidget>

class QVBoxLayout;
class QSpacerItem;

namespace quillmark {

class NavButton;
namespace ui {
class PaintedLabel;
}

// One entry of the home window's menu.
struct NavEntry {
    QString title;
    char16_t icon;
    bool dialog; // opens a dialog instead of selecting a page
};

// The menu pane: an inset panel with the heading "Menu", the menu buttons in a
// vertically scrolling list, and the footer with the version and maker.
class MenuPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 250;
    MenuPane(const QList<NavEntry> &entries, QWidget *parent = nullptr);

    QList<NavButton *> buttons() const { return m_buttons; }
    void setSelectedIndex(int index);
    // Compact windows use tighter footer gaps and a smaller maker line.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

Q_SIGNALS:
    void entryTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildFooter();

    QList<NavEntry> m_entries;
    QList<NavButton *> m_buttons;
    bool m_compact = false;
    QList<QSpacerItem *> m_footerGaps; // the three inner gaps, then the last one
    ui::PaintedLabel *m_makerLine = nullptr;
    QVBoxLayout *m_footerLayout = nullptr;
};

} // namespace quillmark

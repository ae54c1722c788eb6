#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

namespace quillmark::ui {

// Lays its items out left to right and wraps to a new row when the width is
// used up, so a row of tiles fits any window width.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    // `widget` placed at `index` among the items (at the end when past it).
    void insertWidget(int index, QWidget *widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (or only measures); returns the height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
};

// A widget whose children flow in wrapped rows (a FlowLayout), and whose
// minimum height follows its width, so the page around it makes room for
// every row.
class FlowBox : public QWidget {
public:
    explicit FlowBox(int spacing = 6, QWidget *parent = nullptr);
    FlowLayout *flow() const { return m_flow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FlowLayout *m_flow;
};

} // namespace quillmark::ui

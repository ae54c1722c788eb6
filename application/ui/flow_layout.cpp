/*
 * Arranges items in wrapped rows with one routine, arrange, that either only measures or also
 * places. Height queries run it without placing and setGeometry runs it with placing, so the
 * height reserved for a width agrees with the rows laid out at that width. FlowBox feeds that
 * height back as its own minimum height when it is resized.
 */
#include "ui/flow_layout.h"

#include <QResizeEvent>

namespace quillmark::ui {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. Deleting a widget's item
    // leaves the widget itself to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void FlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // The index is clamped: with 3 items, 9 becomes 3 and -1 becomes 0.
    m_items.insert(qBound(0, index, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item; as tall as that width needs.
    QSize size;
    // Width and height grow separately: items of 40x10 and 20x30 give 40x30 before margins.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    size += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) // a hidden widget takes no place, nor the spacing beside it
            continue;
        const QSize size = item->sizeHint();
        // QRect::right() is the last pixel inside, hence the + 1. In an area 100 wide with spacing
        // 4, a 48-wide item followed by another 48 ends at exactly 100 and stays; a 49-wide second
        // item wraps. The first test keeps an item wider than the area from leaving an empty row
        // above it.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        rowHeight = qMax(rowHeight, size.height());
    }
    // y already includes the top margin, so only the bottom one is added; with no items the result
    // is the two margins.
    const QMargins margins = contentsMargins();
    return y + rowHeight - rect.y() + margins.bottom();
}

FlowBox::FlowBox(int spacing, QWidget *parent) : QWidget(parent), m_flow(new FlowLayout(this, spacing))
{
}

void FlowBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new minimum makes the surrounding layout run again; at an unchanged width the height then
    // matches and nothing more is set.
    const int needed = m_flow->heightForWidth(width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

} // namespace quillmark::ui

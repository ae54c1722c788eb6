#include "ui/page_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark::ui {

QScrollArea *makeScrollArea(QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setWidget(new QWidget);
    // setWidget() makes the content fill its background; the parent's colour
    // shows through instead, which saves a fill of that size on every frame.
    scroller->widget()->setAutoFillBackground(false);
    return scroller;
}

QScrollArea *makePageScrollArea(QWidget *page)
{
    QScrollArea *scroller = makeScrollArea(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    return scroller;
}

} // namespace quillmark::ui

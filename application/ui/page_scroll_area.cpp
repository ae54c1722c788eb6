#include "ui/page_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark::ui {

QScrollArea *makePageScrollArea(QWidget *page)
{
    auto *scroller = new QScrollArea(page);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setWidget(new QWidget);
    // setWidget() makes the content fill its background; the page's navy shows
    // through instead, which saves a page-sized fill on every frame.
    scroller->widget()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    return scroller;
}

} // namespace quillmark::ui

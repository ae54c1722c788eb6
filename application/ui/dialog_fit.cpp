#include "ui/dialog_fit.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace quillmark::ui {

namespace {

// The size the dialog's layout asks for with `flexible` at `size`.
QSize dialogSizeWith(QWidget *dialog, QWidget *flexible, QSize size)
{
    if (flexible)
        flexible->setFixedSize(size);
    QLayout *layout = dialog->layout();
    layout->activate();
    return layout->totalSizeHint();
}

} // namespace

void fitIntoWindow(QWidget *dialog, QWidget *flexible, QSize preferred, QSize least)
{
    QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QSize size = dialogSizeWith(dialog, flexible, preferred);
    if (window) {
        const QSize over = (size - window->size()).expandedTo(QSize(0, 0));
        if (flexible && (over.width() > 0 || over.height() > 0))
            size = dialogSizeWith(dialog, flexible, (preferred - over).expandedTo(least));
        size = size.boundedTo(window->size());
    }
    dialog->resize(size);
    if (!window)
        return;
    const QRect area = window->geometry();
    const QPoint centred = area.center() - QPoint(size.width() / 2, size.height() / 2);
    dialog->move(std::clamp(centred.x(), area.left(), area.right() + 1 - size.width()),
                 std::clamp(centred.y(), area.top(), area.bottom() + 1 - size.height()));
}

} // namespace quillmark::ui

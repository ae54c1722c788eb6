#include "ui/dialog_fit.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace quillmark::ui {

namespace {

// The size the dialog's layout asks for with `flexible` at `size`, no wider
// than `widthLimit`; wrapped texts take the height they need at that width.
QSize dialogSizeWith(QWidget *dialog, QWidget *flexible, QSize size, int widthLimit)
{
    if (flexible) {
        flexible->setFixedSize(size);
        // A part inside a panel: each widget between it and the dialog takes
        // its new size first, so that the dialog's layout measures it.
        for (QWidget *holder = flexible->parentWidget(); holder && holder != dialog; holder = holder->parentWidget())
            if (QLayout *inner = holder->layout())
                inner->activate();
    }
    QLayout *layout = dialog->layout();
    layout->activate();
    const QSize hint = layout->totalSizeHint();
    const int width = std::min({hint.width(), dialog->maximumWidth(), widthLimit});
    if (!layout->hasHeightForWidth())
        return QSize(width, hint.height());
    return QSize(width, std::max(layout->totalMinimumSize().height(), layout->totalHeightForWidth(width)));
}

} // namespace

void fitIntoWindow(QWidget *dialog, QWidget *flexible, QSize preferred, QSize least)
{
    QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QSize size = dialogSizeWith(dialog, flexible, preferred, QWIDGETSIZE_MAX);
    if (window) {
        const QSize over = (size - window->size()).expandedTo(QSize(0, 0));
        const bool shrink = flexible && (over.width() > 0 || over.height() > 0);
        size =
            dialogSizeWith(dialog, flexible, shrink ? (preferred - over).expandedTo(least) : preferred, window->width())
                .boundedTo(window->size());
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

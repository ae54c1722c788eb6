#include "ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace quillmark::ui {

namespace {

// A control whose value the wheel changes.
bool changesValueOnWheel(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

bool insideScrollingArea(const QWidget *widget)
{
    for (const QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(ancestor))
            return true;
    return false;
}

} // namespace

void WheelGuard::install()
{
    if (!qApp || qApp->findChild<WheelGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new WheelGuard(qApp));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!changesValueOnWheel(widget) || widget->hasFocus() || !insideScrollingArea(widget))
        return false;
    // Refused here and left unaccepted: the application hands the wheel on
    // to the parents, and the scrolling area scrolls.
    event->ignore();
    return true;
}

} // namespace quillmark::ui

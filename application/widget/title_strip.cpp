/*
 * Lays out the window's top strip, with logo and product name in the middle and the window buttons
 * at the right, and turns mouse gestures on it into window moves. A left press is only remembered;
 * the drag begins once the pointer has travelled far enough, and the release ends it.
 * WindowController does the actual moving and the maximizing on a double click.
 */
#include "widget/title_strip.h"

#include "generated/assets.h"
#include "platform/window/window_controller.h"
#include "ui/fonts.h"
#include "ui/painted_label.h"
#include "widget/WindowButtons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace quillmark {

PremiumHeader::PremiumHeader(QWidget *parent) : QWidget(parent)
{
    // Lets presses on the logo and the name fall through to the strip, so the window can be
    // dragged by them too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(145);
    row->addWidget(Assets::logo.image({.fit = ImageFit::Contain, .width = 40, .height = 40}, this));
    row->addSpacing(16);
    auto *title = new ui::PaintedLabel(QStringLiteral("Quillmark"), ui::textFont(16, 800), Qt::white,
                                       ui::PaintedLabel::Effect::SoftShadow, this);
    title->setObjectName(QStringLiteral("productTitle"));
    row->addWidget(title);
}

TitleStrip::TitleStrip(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(new PremiumHeader(this));
    row->addStretch(1);
    m_buttons = new WindowButtons(this);
    row->addWidget(m_buttons, 0, Qt::AlignVCenter);
}

void TitleStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
    event->accept();
}

void TitleStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    // Small jitters during a click must not move the window. With a drag distance of 10, going
    // from (100, 100) to (104, 105) counts 9 and does nothing, while (106, 105) counts 11 and
    // starts the drag.
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        startWindowDrag(m_pressGlobal);
    }
    if (m_dragging)
        WindowController::of(this)->moveTo(global);
    event->accept();
}

void TitleStrip::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    m_dragging = false;
    WindowController::of(this)->endGesture();
    event->accept();
}

void TitleStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Qt sends this event in place of the second press, so with the flag cleared, moving before
    // the release does not start a drag.
    m_pressed = false;
    WindowController::of(this)->toggleMaximizeRestore();
    event->accept();
}

// Clearing m_pressed hands the gesture over: later move events then go to the base class and the
// strip no longer follows the pointer.
void TitleStrip::startWindowDrag(QPoint globalPress)
{
    // The window system runs the move when it can (snapping included); otherwise
    // the controller follows the pointer itself until the button is released.
    if (WindowController::of(this)->beginMove(globalPress))
        m_pressed = false;
}

} // namespace quillmark

/*
 * Draws the caption buttons by hand and turns their clicks into window actions. Each button paints
 * itself from the glyph and colours it was given, and pointer enter and leave events flip a hover
 * flag that the next repaint reads. The row builds the buttons, lays them out and connects their
 * clicks to its own methods. Window commands go to the controller found for this widget, while the
 * tips button opens a dialog.
 */
#include "widget/WindowButtons.h"

#include "platform/window/window_controller.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "widget/tips_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quillmark {

WindowButton::WindowButton(char16_t glyph, qreal iconPixelSize, QColor iconColour, QColor hoverColour,
                           const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_iconSize(iconPixelSize), m_iconColour(iconColour),
      m_hoverColour(hoverColour)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    // Fixed at 50 x 36, so a layout can neither stretch nor squeeze the button, and the box
    // painted inside keeps its size.
    setFixedSize(sizeHint());
    // A click here leaves the keyboard focus where it was in the window's content.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void WindowButton::setGlyph(char16_t glyph)
{
    m_glyph = glyph;
    update();
}

void WindowButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WindowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 42 x 28 box inside 4 pixels of margin on each side.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    // With a transparent hover colour, as the tips button has, this fill leaves no visible trace.
    if (m_hovered) {
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        painter.fillPath(path, m_hoverColour);
    }
    painter.setFont(ui::iconFont(m_iconSize));
    painter.setPen(m_iconColour);
    painter.drawText(box, Qt::AlignCenter, ui::icons::text(m_glyph));
}

WindowButtons::WindowButtons(QWidget *parent) : QWidget(parent)
{
    const QColor softWhite = ui::withAlpha(ui::colors::white, 0.95);
    const QColor lightHover = ui::withAlpha(ui::colors::white, 0.06);
    const QColor redHover = ui::withAlpha(0xFFFF0000, 0.90);
    m_tips = new WindowButton(ui::icons::leaf, 18, QColor::fromRgba(ui::colors::sageGreen), Qt::transparent,
                              QStringLiteral("Print with purpose"), this);
    m_tips->setObjectName(QStringLiteral("tipsButton"));
    m_minimize = new WindowButton(ui::icons::minimize, 18, softWhite, lightHover, QStringLiteral("Minimize"), this);
    m_maximize =
        new WindowButton(ui::icons::square, 16, softWhite, lightHover, QStringLiteral("Maximize / Restore"), this);
    m_close = new WindowButton(ui::icons::close, 18, Qt::white, redHover, QStringLiteral("Close"), this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_tips);
    // Sets the leaf 12 pixels apart from the three window commands, which touch one another.
    row->addSpacing(12);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);

    connect(m_tips, &QAbstractButton::clicked, this, &WindowButtons::openTips);
    connect(m_minimize, &QAbstractButton::clicked, this, &WindowButtons::_minimize);
    connect(m_maximize, &QAbstractButton::clicked, this, &WindowButtons::_toggleMaximizeRestore);
    connect(m_close, &QAbstractButton::clicked, this, &WindowButtons::_close);
}

void WindowButtons::openTips()
{
    // Parented to the top-level window rather than to this row. open() returns at once, so the
    // dialog lives on the heap and deletes itself when closed.
    auto *tips = new TipsDialog(window());
    tips->setAttribute(Qt::WA_DeleteOnClose);
    tips->open();
}

void WindowButtons::_minimize()
{
    // The controller is looked up at each click and not kept, so the row holds no pointer to it.
    WindowController::of(this)->minimize();
}

void WindowButtons::_toggleMaximizeRestore()
{
    WindowController::of(this)->toggleMaximizeRestore();
}

void WindowButtons::_close()
{
    WindowController::of(this)->close();
}

} // namespace quillmark

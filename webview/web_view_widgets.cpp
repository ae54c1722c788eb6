/*
 * Paints two small widgets by hand: a round glyph button and a loading bar. The button leaves
 * clicks and the pressed state to QAbstractButton. The bar takes its mode from setProgress: a
 * share above 0 is drawn as a fixed fill, while 0 lets a timer advance m_phase for the sliding
 * stripe. That timer starts only if the bar is already visible, so setProgress(0) has to come
 * after show().
 */
#include "web_view_widgets.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradients.h"
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::webview {

RoundButton::RoundButton(char16_t glyph, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus); // the page keeps the keyboard
    setFixedSize(sizeHint());
}

void RoundButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - kDiameter) / 2.0, (height() - kDiameter) / 2.0 - 1, kDiameter, kDiameter);
    // Shadow: black at alpha 31, 2 px down, blurred over a few rings.
    for (int ring = 4; ring >= 1; --ring) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 31 / ring));
        painter.drawEllipse(circle.translated(0, 2).adjusted(-ring, -ring, ring, ring));
    }
    painter.setBrush(ui::blueDiagonalGradient(circle));
    painter.drawEllipse(circle);
    if (isDown()) {
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(circle);
    }
    painter.setFont(ui::iconFont(24));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, ui::icons::text(m_glyph));
}

LoadingBar::LoadingBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(5); // 4.5 px, rounded up to whole pixels
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slide.setInterval(30);
    connect(&m_slide, &QTimer::timeout, this, [this] {
        // At width 300 the phase wraps at 400; max keeps the divisor above zero when the width is
        // 0.
        m_phase = (m_phase + 8) % std::max(1, width() + width() / 3);
        update();
    });
}

void LoadingBar::setProgress(int percent)
{
    // Negative input becomes 0 and so selects the stripe too.
    m_percent = std::clamp(percent, 0, 100);
    if (m_percent == 0 && isVisible())
        m_slide.start();
    else
        m_slide.stop();
    update();
}

void LoadingBar::hideEvent(QHideEvent *event)
{
    m_slide.stop(); // nothing slides while nobody sees it
    QWidget::hideEvent(event);
}

void LoadingBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::withAlpha(ui::colors::white, 0.25));
    const QColor bar = QColor::fromRgba(ui::colors::gradientCyan);
    if (m_percent > 0) {
        painter.fillRect(QRectF(0, 0, width() * m_percent / 100.0, height()), bar);
        return;
    }
    // Must stay the same third as in the timer's wrap, so the stripe enters from beyond the left
    // edge and leaves fully on the right.
    const int stripe = width() / 3;
    painter.fillRect(QRect(m_phase - stripe, 0, stripe, height()), bar);
}

} // namespace quillmark::webview

/*
 * Paints one line of text, plain or with an effect, and shortens it with an ellipsis where it does
 * not fit. Text and font determine the size hint as well as the picture, so their setters notify
 * the layout and repaint; alignment only needs the repaint.
 */
#include "ui/painted_label.h"

#include "ui/neumorphic.h"

#include <QPainter>

namespace quillmark::ui {

PaintedLabel::PaintedLabel(const QString &text, const QFont &font, QColor colour, Effect effect, QWidget *parent)
    : QWidget(parent), m_text(text), m_colour(colour), m_effect(effect)
{
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PaintedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void PaintedLabel::setLabelFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    update();
}

void PaintedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize PaintedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 4 extra pixels are the 2-pixel margin paintEvent leaves on each side; change both
    // together, or text at its hinted size gets cut.
    return {metrics.horizontalAdvance(m_text) + 4, metrics.height() + 4};
}

QSize PaintedLabel::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the label, and eliding takes over.
    return {0, sizeHint().height()};
}

void PaintedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, int(area.width()));
    const int flags = int(m_alignment) | Qt::TextSingleLine;
    switch (m_effect) {
    case Effect::Embossed:
        // Returns at once, because this call also draws the text itself.
        paintEmbossedText(painter, area, flags, shown, m_colour);
        return;
    case Effect::SoftShadow:
        // Three copies straight below, overlapping to an alpha of about 75.
        for (int spread = 3; spread >= 1; --spread) {
            painter.setPen(QColor(0, 0, 0, 28));
            painter.drawText(area.translated(0, spread), flags, shown);
        }
        break;
    case Effect::Plain:
        break;
    }
    painter.setPen(m_colour);
    painter.drawText(area, flags, shown);
}

} // namespace quillmark::ui

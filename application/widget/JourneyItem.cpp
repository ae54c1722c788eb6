/*
 * Lays out and paints a dot, a one-line title and a wrapped description with no child widgets. The
 * line breaking sits in one method, used both to work out the height for a width and to paint, so
 * the room asked for and the text drawn agree. Nothing is cached: the lines are broken again for
 * each height query and each repaint. A change to a font size or line height must go through the
 * shared constants to reach both sides.
 */
#include "widget/JourneyItem.h"

#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

namespace quillmark {

namespace {

constexpr int kDot = 12;
constexpr int kDotGap = 12;
constexpr int kTitlePixels = 15;
constexpr qreal kTitleLineHeight = 1.2;
constexpr int kDescriptionPixels = 13;
constexpr qreal kDescriptionLineHeight = 1.3;
constexpr int kTitleToDescription = 6;
constexpr int kMaxDescriptionLines = 3;
constexpr int kSpaceAfterTip = 12;

} // namespace

JourneyItem::JourneyItem(QString title, QString description, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_description(std::move(description))
{
    // Assistive technology gets the whole description, even where the drawn one is cut.
    setAccessibleName(m_title);
    setAccessibleDescription(m_description);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int JourneyItem::textLeft() const
{
    return kDot + kDotGap;
}

QStringList JourneyItem::descriptionLines(int width) const
{
    const QFont font = ui::textFont(kDescriptionPixels);
    const QFontMetricsF metrics(font);
    // At least one pixel, so a widget narrower than the dot and its gap still gives a valid line
    // width. A width of 200 leaves 200 - 24 = 176 for the text.
    const qreal lineWidth = std::max(1, width - textLeft());
    QTextLayout layout(m_description, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it must be set before the line's length is
        // read below.
        line.setLineWidth(lineWidth);
        // With two lines already stored, this is the third and last. It takes everything from its
        // start, not just what wrapped onto it, so the ellipsis appears only when the remaining
        // text is too wide.
        if (lines.size() == kMaxDescriptionLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = m_description.mid(line.textStart());
            lines << metrics.elidedText(rest, Qt::ElideRight, lineWidth);
            break;
        }
        // Trimmed because a wrapped line keeps the space it was broken at.
        lines << m_description.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int JourneyItem::heightForWidth(int width) const
{
    const qreal titleLine = kTitlePixels * kTitleLineHeight;
    const qreal descriptionLine = kDescriptionPixels * kDescriptionLineHeight;
    // Two description lines give 18 + 6 + 33.8 = 57.8, rounded up to 58, plus 12 below makes 70.
    // Rounding up keeps the last line from losing a fraction of a pixel.
    return qCeil(titleLine + kTitleToDescription + descriptionLines(width).size() * descriptionLine) + kSpaceAfterTip;
}

QSize JourneyItem::sizeHint() const
{
    // The height belongs to this very width; changing one 480 without the other would give a hint
    // that doesn't fit its own text.
    return {480, heightForWidth(480)};
}

QSize JourneyItem::minimumSizeHint() const
{
    return {200, heightForWidth(200)};
}

void JourneyItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = ui::themeColour(ui::ThemeRole::OnSurface);
    const qreal titleLine = kTitlePixels * kTitleLineHeight;

    // The dot, level with the title's middle: accent fill, a faint white
    // edge, a small shadow.
    const QRectF dot(0, (titleLine - kDot) / 2, kDot, kDot);
    painter.setPen(Qt::NoPen);
    // The shadow goes first, one pixel lower and half a pixel larger all round, so the dot painted
    // over it leaves only a rim.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(dot.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(ui::accentColour());
    painter.setPen(QPen(ui::withAlpha(ui::colors::white, 0.6), 1));
    painter.drawEllipse(dot);

    const qreal left = textLeft();
    painter.setFont(ui::textFont(kTitlePixels, 700));
    painter.setPen(text);
    painter.drawText(QRectF(left, 0, width() - left, titleLine), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_title);

    QColor muted = text;
    muted.setAlphaF(0.85);
    painter.setFont(ui::textFont(kDescriptionPixels));
    painter.setPen(muted);
    const qreal descriptionLine = kDescriptionPixels * kDescriptionLineHeight;
    qreal y = titleLine + kTitleToDescription;
    // Must use the same width as the height calculation, or the number of lines could differ from
    // the room reserved.
    for (const QString &line : descriptionLines(width())) {
        painter.drawText(QRectF(left, y, width() - left, descriptionLine),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += descriptionLine;
    }
}

} // namespace quillmark

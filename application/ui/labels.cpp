#include "ui/labels.h"

#include "ui/fonts.h"
#include "ui/icons.h"

#include <QEvent>
#include <QTextDocument>

#include <cmath>

namespace quillmark::ui {

QColor TextColour::resolved() const
{
    if (const ThemeRole *role = std::get_if<ThemeRole>(&value))
        return themeColour(*role);
    return std::get<QColor>(value);
}

static void paintText(QLabel *label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // A label takes its parent's text role unless told: inside a button that
    // is ButtonText, and the colour set here would not show.
    label->setForegroundRole(QPalette::WindowText);
}

void setTextColour(QLabel *label, TextColour colour)
{
    const ThemeRole *role = std::get_if<ThemeRole>(&colour.value);
    label->setProperty("quillmarkTextRole", role ? QVariant(int(*role)) : QVariant());
    paintText(label, colour.resolved());
    // A role is followed as the theme changes: one follower per label, which
    // applies whatever role the label has by then.
    if (role && !label->property("quillmarkFollowsTheme").toBool()) {
        label->setProperty("quillmarkFollowsTheme", true);
        followTheme(label, [label] {
            const QVariant latest = label->property("quillmarkTextRole");
            if (latest.isValid())
                paintText(label, themeColour(ThemeRole(latest.toInt())));
        });
    }
}

static void style(QLabel *label, int pixels, int weight, TextColour colour)
{
    label->setFont(textFont(pixels, weight));
    setTextColour(label, colour);
}

void setShown(QWidget *widget, bool shown)
{
    if (shown && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return; // never hidden: it shows with its parent
    widget->setVisible(shown);
}

// The format is set before the text, so the label never guesses one.
static QLabel *label(Qt::TextFormat format, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(format);
    label->setText(text);
    return label;
}

QLabel *makeLabel(const QString &text, int pixels, int weight, TextColour colour, QWidget *parent)
{
    QLabel *plain = label(Qt::PlainText, text, parent);
    style(plain, pixels, weight, colour);
    return plain;
}

void setSpacedText(QLabel *label, const QString &text, qreal pixels, int weight, qreal lineHeight)
{
    const QFont font = textFont(pixels, weight);
    label->setFont(font);
    // Rich text spaces lines in proportion to the font's own line spacing.
    const qreal proportion = lineHeight * pixels / QFontMetricsF(font).lineSpacing();
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    label->setText(
        QStringLiteral("<p style=\"line-height:%1%\">%2</p>").arg(QString::number(qRound(proportion * 100)), escaped));
}

QLabel *makeSpacedLabel(const QString &text, qreal pixels, int weight, TextColour colour, qreal lineHeight,
                        QWidget *parent)
{
    QLabel *spaced = label(Qt::RichText, QString(), parent);
    spaced->setWordWrap(true);
    setSpacedText(spaced, text, pixels, weight, lineHeight);
    setTextColour(spaced, colour);
    return spaced;
}

QLabel *iconLabel(char16_t glyph, int pixels, TextColour colour, QWidget *parent)
{
    QLabel *icon = label(Qt::PlainText, icons::text(glyph), parent);
    icon->setFont(iconFont(pixels));
    setTextColour(icon, colour);
    return icon;
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Any width will do: the text is cut to fit.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up: a width rounded down leaves the text a fraction of a pixel
    // short, and the whole text given its own size would still be cut.
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    return {int(std::ceil(metrics.horizontalAdvance(m_fullText))) + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Once laid out; before, there is no width to cut at (and measuring would
    // load the font for nothing while the window is still being built).
    if (event->type() == QEvent::FontChange && testAttribute(Qt::WA_Resized))
        elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setPlainToolTip(this, shown == m_fullText ? QString() : m_fullText);
}

ElidedLabel *makeElidedLabel(const QString &text, int pixels, int weight, TextColour colour, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    style(label, pixels, weight, colour);
    return label;
}

} // namespace quillmark::ui

/*
 * Draws the FAQ's cards and handles their input, with the work split between a card and the list
 * that holds it. A card reports the pointer through pointerOver; setHovered, called from outside,
 * then animates m_hoverProgress, and each step emits lookChanged. On that signal the list repaints
 * itself and has its visible cards paint their shadows and surfaces with the list's painter.
 * Opening goes through the button's checked state, whose toggled signal shows or hides the answer
 * section.
 */
#include "faq/faq_card.h"

#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradients.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/toggle_accessible.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillmark {

namespace {

constexpr qreal kHoverGrowth = 0.01; // 101 % while hovered
constexpr qreal kAnswerLineHeight = 1.5;

// Blends channel by channel, alpha included: 0 gives `from`, 1 gives `to`. The light theme's
// shadow alpha, 8 at rest and 22 hovered, is 15 at half way.
QColor mix(const QColor &from, const QColor &to, qreal progress)
{
    auto channel = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

// The card's colours at rest and hovered, in the theme in effect.
struct CardLook {
    QColor surface, border, shadow;
};

// Looked up again at each painting rather than stored, so the next repaint after a change of theme
// has the right colours.
CardLook restingLook()
{
    if (ui::isDarkTheme())
        return {ui::themeColour(ui::ThemeRole::Surface), QColor(255, 255, 255, 15), QColor(0, 0, 0, 40)};
    return {Qt::white, QColor(0, 0, 0, 5), QColor(0, 0, 0, 8)};
}

CardLook hoveredLook()
{
    if (ui::isDarkTheme())
        return {QColor(0x2C384B), QColor(255, 255, 255, 31), QColor(0, 0, 0, 80)};
    return {QColor(0xFAFAFA), ui::withAlpha(ui::colors::navy, 0.06), QColor(0, 0, 0, 22)};
}

// The chevron's grey, a lighter one on the dark surface.
QColor chevronGrey()
{
    return ui::isDarkTheme() ? QColor(0xA3ACBA) : QColor(0x757575);
}

// A soft shadow under `shape`: layers that widen by `blur` in all, each
// adding a little darkness, so the edge fades out.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, const QColor &colour, qreal blur)
{
    constexpr int kLayers = 8;
    QColor layer = colour;
    // Each layer carries an eighth of the alpha, so only where all eight overlap does the shadow
    // come close to its full colour.
    layer.setAlphaF(colour.alphaF() / kLayers);
    for (int i = 0; i < kLayers; ++i) {
        // The spread falls in even steps from half the blur to below zero: a blur of 12 gives 6,
        // 4.5, 3 and so on down to -4.5. The last layers lie inside the shape, and the corner
        // radius changes by the same amount to keep the corners concentric.
        const qreal spread = blur / 2 * (1.0 - 2.0 * i / kLayers);
        QPainterPath path;
        path.addRoundedRect(shape.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
        painter.fillPath(path, layer);
    }
}

// The round badge in front of the question: the blue gradient and a white
// information glyph.
class FaqBadge : public QWidget {
public:
    explicit FaqBadge(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps the smoothed edge of the circle inside the widget.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::blueDiagonalGradient(circle));
        painter.drawEllipse(circle);
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(width() * 0.55));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(ui::icons::info));
    }
};

// The hairline between the question and the answer: grey at 12 %.
class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ui::isDarkTheme() ? QColor(255, 255, 255, 31) : ui::withAlpha(0xFF9E9E9E, 0.12));
    }
};

// Hands the widget back in its own type, so a creation can be wrapped in place and still be
// assigned to a QLabel member.
template <typename W>
W *passMouse(W *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks and hover belong to the card
    return widget;
}

} // namespace

FaqCard::FaqCard(const FaqEntry &entry, QWidget *parent) : QAbstractButton(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("faqCard"));
    ui::exposeAsToggleButton(this);
    // The name for assistive technology; not the button's text, where an "&"
    // would make a keyboard shortcut.
    setAccessibleName(entry.question);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    auto *row = new QHBoxLayout;
    m_badge = passMouse(new FaqBadge(this));
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_question = passMouse(ui::makeLabel(entry.question, 16, QFont::Bold, ui::ThemeRole::OnSurfaceHigh, this));
    m_question->setObjectName(QStringLiteral("faqQuestion"));
    m_question->setWordWrap(true);
    row->addWidget(m_question, 1);
    if (entry.pinned) {
        m_pin = passMouse(ui::iconLabel(ui::icons::pushPin, 20, ui::ThemeRole::Emblem, this));
        m_pin->setObjectName(QStringLiteral("faqPin"));
        setAccessibleDescription(QStringLiteral("Pinned"));
        row->addWidget(m_pin, 0, Qt::AlignVCenter);
    }
    m_chevron = passMouse(ui::iconLabel(ui::icons::chevronRight, 24, chevronGrey(), this));
    // The grey is a plain colour and not a theme role, so it has to be picked again for the theme
    // in effect.
    ui::followTheme(m_chevron, [this] { ui::setTextColour(m_chevron, chevronGrey()); });
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // The row has to stay the column's first item: applyScale reaches its spacing through
    // itemAt(0)->layout().
    m_column->addLayout(row);
    m_answerSection = buildAnswer();
    m_column->addWidget(m_answerSection);
    // A new card is unchecked, and toggled is emitted only on a change, so the closed state is set
    // here by hand.
    m_answerSection->setVisible(false);

    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverProgress = value.toReal();
        Q_EMIT lookChanged();
    });
    connect(this, &QAbstractButton::toggled, this, &FaqCard::showExpanded);
    // Comes last because applyScale touches the badge, labels and layouts created above.
    applyScale(1.0);
}

// Divider and answer share one section widget, so hiding it removes both, together with the gaps
// around the divider.
QWidget *FaqCard::buildAnswer()
{
    auto *section = passMouse(new QWidget(this));
    m_answerColumn = new QVBoxLayout(section);
    m_divider = passMouse(new Divider(section));
    m_answerColumn->addWidget(m_divider);
    m_answer = passMouse(
        ui::makeSpacedLabel(m_entry.answer, 12, QFont::Normal, ui::ThemeRole::Link, kAnswerLineHeight, section));
    m_answer->setObjectName(QStringLiteral("faqAnswer"));
    m_answerColumn->addWidget(m_answer);
    return section;
}

// Works from the sizes at scale 1 each time, not from the current ones, so rounding does not add
// up over many calls. At 1.25 the gap is 15, the padding 20 and the badge 50.
void FaqCard::applyScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    const int gap = qRound(12 * scale);
    const int padding = qRound(16 * scale);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->itemAt(0)->layout()->setSpacing(gap);
    m_badge->setFixedSize(qRound(40 * scale), qRound(40 * scale));
    m_question->setFont(ui::textFont(16 * scale, QFont::Bold));
    if (m_pin)
        m_pin->setFont(ui::iconFont(20 * scale));
    m_chevron->setFont(ui::iconFont(24 * scale));
    // The gap above the divider belongs to the section, not to the card's column, so a closed card
    // has no empty strip under its question.
    m_answerColumn->setContentsMargins(0, gap, 0, 0);
    m_answerColumn->setSpacing(gap);
    // The size and line height are given along with the text, so the answer is set anew where the
    // other labels only get a font.
    ui::setSpacedText(m_answer, m_entry.answer, 12 * scale, QFont::Normal, kAnswerLineHeight);
    updateGeometry();
}

void FaqCard::showExpanded(bool expanded)
{
    m_chevron->setText(ui::icons::text(expanded ? ui::icons::expandMore : ui::icons::chevronRight));
    m_answerSection->setVisible(expanded);
    // An open card needs more height than a closed one; this has the list's layout ask for it
    // again.
    updateGeometry();
}

void FaqCard::setHovered(bool hovered)
{
    // A repeated call with the same state must not restart an animation that is under way.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    const qreal target = hovered ? 1.0 : 0.0;
    m_hoverAnimation->stop();
    // Without a duration the look jumps to its target. The signal is still needed, as no animation
    // step will send it.
    if (m_hoverDuration.count() <= 0) {
        m_hoverProgress = target;
        Q_EMIT lookChanged();
        return;
    }
    // From wherever the look is now, so a quick in-and-out does not jump.
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(target);
    // The full duration holds even for part of the way: a card left at progress 0.4 takes all of
    // the default 120 ms to get back to 0.
    m_hoverAnimation->setDuration(int(m_hoverDuration.count()));
    m_hoverAnimation->start();
}

qreal FaqCard::radius() const
{
    return 14 * m_scale;
}

// Starts from geometry(), not rect(), because the list paints it in its own coordinates. The
// growth is shared between opposite sides, so the centre stays put: a card of 800 by 80, fully
// hovered, gains 4 pixels left and right and 0.4 above and below, making 808 by 80.8.
QRectF FaqCard::surfaceRect() const
{
    const QRectF rest = QRectF(geometry());
    const qreal grow = kHoverGrowth * m_hoverProgress / 2;
    return rest.adjusted(-rest.width() * grow, -rest.height() * grow, rest.width() * grow, rest.height() * grow);
}

void FaqCard::paintShadow(QPainter &painter) const
{
    const CardLook rest = restingLook(), hovered = hoveredLook();
    // Fully hovered, the offset is 8 and the blur 22, so the outermost layer ends 8 + 11 = 19
    // pixels below the surface. The list's bottom room is there for this.
    const qreal offset = 6 + 2 * m_hoverProgress;
    const qreal blur = 12 + 10 * m_hoverProgress;
    paintSoftShadow(painter, surfaceRect().translated(0, offset), radius(),
                    mix(rest.shadow, hovered.shadow, m_hoverProgress), blur);
}

void FaqCard::paintSurface(QPainter &painter) const
{
    const CardLook rest = restingLook(), hovered = hoveredLook();
    QPainterPath shape;
    // The one-pixel border is centred on the path; the half-pixel inset puts it on whole pixels at
    // rest instead of smearing it over two.
    shape.addRoundedRect(surfaceRect().adjusted(0.5, 0.5, -0.5, -0.5), radius(), radius());
    painter.fillPath(shape, mix(rest.surface, hovered.surface, m_hoverProgress));
    painter.setPen(QPen(mix(rest.border, hovered.border, m_hoverProgress), 1));
    painter.drawPath(shape);
}

void FaqCard::paintEvent(QPaintEvent *)
{
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return; // the ring shows where the keyboard is, not where a click was
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::accentColour(), 2));
    // The pen is 2 wide and reaches 1 pixel to either side of its line, so an inset of 1.5 keeps
    // the ring within the card, where painting is clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius(), radius());
}

// The card only reports the pointer here and does not change its own look; whoever listens answers
// with setHovered.
void FaqCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT pointerOver(true);
}

void FaqCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT pointerOver(false);
}

void FaqCard::keyPressEvent(QKeyEvent *event)
{
    // Space toggles as on any button; Enter does too, as on a link.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() changes the checked state, so Enter gets to showExpanded the same way as the
        // mouse does.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The list draws the surface at the card's geometry, so it must repaint when the card moves, for
// instance because one above it was opened. The same holds for a new size.
void FaqCard::moveEvent(QMoveEvent *event)
{
    QAbstractButton::moveEvent(event);
    Q_EMIT lookChanged();
}

void FaqCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    Q_EMIT lookChanged();
}

FaqCardList::FaqCardList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("faqCardList"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kSideRoom, kTopRoom, kSideRoom, kBottomRoom);
    // The stretch takes up spare height, which keeps the cards together at the top.
    m_column->addStretch(1);
}

void FaqCardList::addCard(FaqCard *card)
{
    card->setParent(this);
    // Inserted just before the stretch, which has to stay last: the first card goes to index 0,
    // the next to 1. The list is the card's parent and so owns it.
    m_column->insertWidget(m_column->count() - 1, card);
    m_cards << card;
    // Repaints the whole list and not just the card, since shadows and grown surfaces reach beyond
    // the card's rectangle.
    connect(card, &FaqCard::lookChanged, this, qOverload<>(&QWidget::update));
}

// The bottom margin follows the gap but never falls below the room for shadows: a gap of 12 leaves
// it at 20, a gap of 24 makes it 24.
void FaqCardList::setGap(int pixels)
{
    m_column->setSpacing(pixels);
    m_column->setContentsMargins(kSideRoom, kTopRoom, kSideRoom, qMax(kBottomRoom, pixels));
}

void FaqCardList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // All shadows first: a card's shadow falls under the card below it.
    for (const FaqCard *card : std::as_const(m_cards))
        if (card->isVisible())
            card->paintShadow(painter);
    for (const FaqCard *card : std::as_const(m_cards))
        if (card->isVisible())
            card->paintSurface(painter);
}

} // namespace quillmark

/*
 * Paints and drives an on/off switch whose owner decides its value. Mouse, keyboard and
 * accessibility actions only emit toggleRequested with the opposite of the current value; m_value
 * changes in setValue alone, which also starts the animation. The animation moves m_position
 * between 0 and 1, and the painting derives the track's colours and the thumb's size and place
 * from that number. The kind of shadow follows m_value instead, so it changes at once.
 */
#include "ui/neu_toggle.h"

#include "ui/colors.h"
#include "ui/neu_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillmark::ui {

namespace {

constexpr QSize kTrack{54, 30};
constexpr QSize kShadowRoom{8, 10}; // around the track, for its shadows
constexpr qreal kTrackRadius = 15;
constexpr qreal kTrackPadding = 4;
constexpr qreal kThumbOn = 24;
constexpr qreal kThumbOff = 20;

// Mixes each channel in a straight line, alpha included: t = 0 gives `from`, t = 1 gives `to`. The
// channels must stay within 0 to 1, so t must too; the toggle's OutCubic curve does not overshoot.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

QColor withAlphaByte(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// A soft shadow under a rounded shape: layers growing by one pixel, each
// fainter, `blur` pixels wide in all.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, const QColor &colour, qreal blur,
                     qreal spread, QPointF offset)
{
    // This happens at the start of switching on, when the blend from transparent still has alpha
    // 0.
    if (colour.alpha() == 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // With blur 6 there are 3 layers, grown by 3, 2 and 1 pixels (plus `spread`) and painted at
    // 1/6, 1/3 and 1/2 of the colour's alpha. The shares add up to 1 for any number of layers, so
    // a wider blur does not darken the shadow.
    const int layers = qMax(1, qRound(blur / 2));
    for (int i = layers; i >= 1; --i) {
        const qreal grow = spread + blur * i / (2.0 * layers);
        QColor layer = colour;
        layer.setAlphaF(colour.alphaF() * 2.0 / (layers + 1) * (1.0 - qreal(i - 1) / layers));
        painter.setBrush(layer);
        painter.drawRoundedRect(shape.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow,
                                radius + grow);
    }
    painter.restore();
}

// Qt would show a widget that toggles as a plain widget; this one is a
// toggle button: checkable, with its state, pressed by the toggle action.
class NeuToggleAccessible : public QAccessibleWidget {
public:
    explicit NeuToggleAccessible(NeuToggle *toggle) : QAccessibleWidget(toggle, QAccessible::Button) {}
    NeuToggle *toggle() const { return static_cast<NeuToggle *>(widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->value();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        // Both actions ask just as a click does; the reported state changes only once the owner
        // calls setValue.
        if (action == toggleAction() || action == pressAction())
            Q_EMIT toggle()->toggleRequested(!toggle()->value());
    }
};

QAccessibleInterface *neuToggleAccessible(const QString &className, QObject *object)
{
    // The name has to match the meta-object's spelling, namespace included: if the class is
    // renamed or moved, this must follow, or the toggle falls back to a plain widget. Null leaves
    // the object to the other factories.
    if (className == QLatin1String("quillmark::ui::NeuToggle") && object && object->isWidgetType())
        return new NeuToggleAccessible(static_cast<NeuToggle *>(object));
    return nullptr;
}

} // namespace

NeuToggle::NeuToggle(const QString &accessibleName, Colours colours, QWidget *parent)
    : QWidget(parent), m_colours(colours)
{
    // A static initialiser runs once, so the first toggle installs the factory for all later ones.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(neuToggleAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setAccessibleName(accessibleName);
    setFixedSize(kTrack + kShadowRoom);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    m_motion.setDuration(220);
    m_motion.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

void NeuToggle::setValue(bool on)
{
    if (on == m_value)
        return;
    m_value = on;
    m_motion.stop();
    const qreal target = on ? 1.0 : 0.0;
    // With no duration the end position is set directly, so position() is already right when
    // setValue returns.
    if (m_motion.duration() <= 0) {
        m_position = target;
        update();
    } else {
        // Starts from where the thumb is, not from the opposite end: a switch turned back at 0.4
        // runs from 0.4 to 0 without a jump.
        m_motion.setStartValue(m_position);
        m_motion.setEndValue(target);
        m_motion.start();
    }
    QAccessible::State changed;
    // In this event a set bit names the state that changed, not its new value, so it is true for
    // switching off as well.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void NeuToggle::keyPressEvent(QKeyEvent *event)
{
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!activates) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the key going down: a key held down does not switch back and forth.
    if (!event->isAutoRepeat())
        Q_EMIT toggleRequested(!m_value);
    event->accept();
}

void NeuToggle::mousePressEvent(QMouseEvent *event)
{
    // A press of another button overwrites the flag: left down, right down, left up is no tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void NeuToggle::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release here even when the pointer has left the widget, so dragging off before
    // letting go cancels the tap.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped)
        Q_EMIT toggleRequested(!m_value);
}

void NeuToggle::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void NeuToggle::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void NeuToggle::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void NeuToggle::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void NeuToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget is 62 × 40 and the track starts at (4, 4), which leaves 4 pixels above it and 6
    // below, where the shadows are shifted.
    const QRectF track(QPointF(kShadowRoom.width() / 2.0, kShadowRoom.height() / 2.0 - 1), QSizeF(kTrack));
    paintTrack(painter, track);
    paintThumb(painter, track);
}

void NeuToggle::paintTrack(QPainter &painter, const QRectF &track) const
{
    const qreal t = m_position;
    const qreal radius = kTrackRadius;
    // The shadow that applies: on, else focused, else hovered, else none.
    const QColor accent = neu::themeOf(this).accent;
    if (m_value) {
        paintSoftShadow(painter, track, radius, blend(Qt::transparent, withAlpha(accent.rgba(), 0.14), t), 10, 1,
                        {0, 3});
    } else if (hasFocus()) {
        paintSoftShadow(painter, track, radius, withAlpha(accent.rgba(), 0.12), 6, 0, {0, 2});
    } else if (m_hovered) {
        paintSoftShadow(painter, track, radius, QColor(0, 0, 0, 15), 6, 0, {0, 3});
    }

    QLinearGradient fill(track.topLeft(), track.bottomRight());
    const QColor onEnds = QColor::fromRgba(colors::gradientBlue);
    const QColor onMiddle = QColor::fromRgba(colors::gradientCyan);
    const QColor offStart = withAlphaByte(m_colours.inactive, 230);
    const QColor offEnd = withAlphaByte(m_colours.inactive, 153);
    // The gradient needs a middle stop for the on look. Taking the midpoint of the two ends here
    // keeps the off look an even fade from alpha 230 to 153.
    const QColor offMiddle = blend(offStart, offEnd, 0.5);
    fill.setColorAt(0, blend(offStart, onEnds, t));
    fill.setColorAt(0.5, blend(offMiddle, onMiddle, t));
    fill.setColorAt(1, blend(offEnd, onEnds, t));
    painter.setPen(QPen(withAlpha(neu::hint, 0.18), 1));
    painter.setBrush(fill);
    // Moved in by half a pixel so that the 1-pixel outline, which is centred on the path, stays
    // inside the track.
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void NeuToggle::paintThumb(QPainter &painter, const QRectF &track) const
{
    const qreal t = m_position;
    const qreal diameter = kThumbOff + (kThumbOn - kThumbOff) * t;
    const qreal left = track.left() + kTrackPadding;
    // Depends on the growing diameter, so the gap at the right end is still 4 when the thumb
    // arrives. The track spans 4 to 58: off, the thumb is 20 wide at x = 8; halfway, 22 wide at x
    // = 20; on, 24 wide at x = 30, ending at 54.
    const qreal right = track.right() - kTrackPadding - diameter;
    const QRectF thumb(left + (right - left) * t, track.center().y() - diameter / 2, diameter, diameter);
    paintSoftShadow(painter, thumb, diameter / 2, QColor(0, 0, 0, 31), 6, 0, {0, 3});
    QColor border = m_colours.thumb;
    border.setAlphaF(0.6);
    painter.setPen(QPen(border, 1));
    painter.setBrush(m_colours.thumb);
    painter.drawEllipse(thumb);
}

} // namespace quillmark::ui

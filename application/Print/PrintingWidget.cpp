/*
 * Draws the printing views' cards, buttons, fields and dialogs by hand instead of leaving them to
 * the widget style. Each paintEvent hands a rectangle, a surface colour and a depth to the shared
 * raised or sunken painters, or fills a flat shape, then adds text, icon and focus ring on top.
 * Apart from the white dialog panel, surface colours come from the kit's theme at the moment of
 * painting. The buttons and the drop-down keep their state in members or in their Qt base class;
 * setters change it and ask for a repaint.
 */
#include "Print/PrintingWidget.h"

#include "ui/app_theme.h"
#include "ui/dialog_fit.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/neumorphic.h"
#include "ui/page_scroll_area.h"
#include "ui/see_through.h"
#include "ui/spinner.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmark {

using namespace ui;

namespace {

constexpr int kPanelShadow = 10;              // room around a dialog's panel for its shadow
constexpr QSize kLeastPanelContent(280, 120); // what a panel still shows in a small window

// A surface's shading for a depth (in pixels) and an intensity (0 … 1).
Depth depthOf(qreal depth, qreal intensity)
{
    // The intensity scales both strengths in the same proportion: depthOf(2, 0.85) gives 2, 0.255
    // and 0.085. The depth's sign is dropped, since raised or sunken is chosen by which painter is
    // called.
    return {qAbs(depth), 0.30 * intensity, 0.10 * intensity};
}

} // namespace

// Adding the header and the child to the layout makes them children of the card, which then
// deletes them with itself. Either may be null: the 12 px spacing only falls between two items, so
// a card without a header has no gap at its top.
NeuCard::NeuCard(QWidget *child, QWidget *header, int margin, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    if (header)
        column->addWidget(header);
    if (child)
        column->addWidget(child, 1);
}

void NeuCard::paintEvent(QPaintEvent *)
{
    // Depth 8 at intensity 0: a plain white surface, no visible shading.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    // Filling the rounded path rather than the whole rectangle leaves the corners unpainted, so
    // what lies behind the card shows there.
    painter.fillPath(shape, neu::themeOf(this).surface);
}

NeuButton::NeuButton(const QString &label, char16_t icon, Variant variant, std::function<void()> action,
                     QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_variant(variant)
{
    setText(label);
    setFont(textFont(14, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    setAction(std::move(action));
    // The action is looked up at the click, so setAction() can replace it without a new
    // connection. A busy button stays enabled and still emits clicked; only the stored action is
    // held back, and other slots on that signal run as usual.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action && !m_busy)
            m_action();
    });
    // Twelve steps of 30 degrees at 60 ms each make one turn in 720 ms; the modulo keeps the angle
    // between 0 and 330.
    m_spin.setInterval(60);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 30) % 360;
        update();
    });
}

void NeuButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    // An empty function disables the button and a real one enables it, overriding an earlier
    // setEnabled(). A caller that wants a button with an action disabled must say so after this
    // call.
    setEnabled(bool(m_action));
}

void NeuButton::setVariant(Variant variant)
{
    // The size hint does not depend on the variant, so a repaint is enough and the layout need not
    // run again.
    m_variant = variant;
    update();
}

void NeuButton::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        m_spin.start();
    else
        m_spin.stop();
    // Needed in both directions: the spinner appears before the first timer tick, and the label
    // comes back although the stopped timer asks for no more repaints. The angle is kept, so the
    // next busy spell goes on from there.
    update();
}

QColor NeuButton::surfaceColour() const
{
    const neu::Theme &theme = neu::themeOf(this);
    switch (m_variant) {
    case Variant::primary:
        return theme.accent;
    case Variant::secondary:
        return theme.surface;
    case Variant::outline:
        break;
    }
    // Light blue under the accent would be hard to read in the dark theme.
    return theme.dark ? theme.surface : QColor::fromRgba(neu::lightBlue);
}

QColor NeuButton::labelColour() const
{
    // Also the colour of the icon and of the busy spinner, so all three stay readable on
    // surfaceColour().
    return m_variant == Variant::primary ? QColor(Qt::white) : neu::themeOf(this).accent;
}

QSize NeuButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The paddings here and in paintEvent() belong together. A 60 px label with an icon asks for
    // 60 + 32 + 24 = 116 px; painting loses 7 px to the edges, 16 to padding and 24 to the icon,
    // which leaves 69 px, so the label is not cut at this width.
    int width = metrics.horizontalAdvance(text()) + 32;
    if (m_icon)
        width += 16 + 8;
    return {width, qMax(40, metrics.height() + 20)};
}

void NeuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // The edge left free holds the shading and the focus ring, which reaches 2.5 px outside the
    // surface: 1.5 px of offset and half of its 2 px pen.
    const QRectF surface = QRectF(rect()).adjusted(3, 3, -4, -4);
    // An outline button looks sunken all the time; the other variants do so only while pressed.
    const bool sunken = m_variant == Variant::outline || isDown();
    if (sunken)
        paintPressed(painter, surface, 10, surfaceColour(), depthOf(2, 0.85));
    else
        paintEmbossed(painter, surface, 10, surfaceColour(), depthOf(2, 0.85));
    if (m_variant == Variant::outline) {
        painter.setPen(QPen(neu::themeOf(this).accent, 1));
        // The half pixel inset puts the centre of the 1 px pen in the middle of a pixel row, so
        // the straight edges stay sharp.
        painter.drawRoundedRect(surface.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    if (hasFocus()) {
        QColor ring = neu::themeOf(this).accent;
        ring.setAlphaF(0.45);
        painter.setPen(QPen(ring, 2));
        painter.drawRoundedRect(surface.adjusted(-1.5, -1.5, 1.5, 1.5), 11, 11);
    }
    // The spinner replaces icon and label alike. The size hint still counts both, so the button
    // does not change width when it becomes busy.
    if (m_busy) {
        const qreal side = 18;
        paintSpinnerArc(painter, QRectF(surface.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                        labelColour(), m_spinAngle);
        return;
    }

    const QFontMetrics metrics(font());
    const int iconWidth = m_icon ? 16 + 8 : 0;
    // The icon's room is taken off first, so a narrow button shortens its label and keeps the icon
    // whole.
    const QString label = metrics.elidedText(text(), Qt::ElideRight, int(surface.width()) - 16 - iconWidth);
    const int contentWidth = iconWidth + metrics.horizontalAdvance(label);
    // Icon and label are centred as one block. With a surface from 3 to 112 and 84 px of content,
    // the block starts at 57.5 - 42 = 15.5.
    qreal x = surface.center().x() - contentWidth / 2.0;
    painter.setPen(labelColour());
    if (m_icon) {
        painter.setFont(iconFont(16));
        painter.drawText(QRectF(x, surface.top(), 16, surface.height()), Qt::AlignCenter, icons::text(m_icon));
        x += iconWidth;
    }
    painter.setFont(font());
    painter.drawText(QRectF(x, surface.top(), contentWidth - iconWidth + 1, surface.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label);
}

NeuSelect::NeuSelect(const QString &hint, QWidget *parent) : QComboBox(parent)
{
    setPlaceholderText(hint);
    setFont(textFont(14));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The width follows the minimum length of 8 characters, not the longest entry, so a long
    // printer name cannot widen the page; paintEvent() elides it.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setFixedHeight(36);
    setCurrentIndex(-1);
    setAccessibleName(hint);
    // A styled delegate, so the entries take the margins and colours below.
    setItemDelegate(new QStyledItemDelegate(this));
    view()->setStyleSheet(
        QStringLiteral("QAbstractItemView { background: white; border: none; outline: 0; }"
                       "QAbstractItemView::item { color: #1A3C6B; padding: 8px 12px; min-height: 20px; }"
                       "QAbstractItemView::item:selected { background: #E8EEF7; color: #1A3C6B; }"));
    // Qt emits activated only for a choice by the user, also when the current entry is picked
    // again. Changes made through setValue() or setEntries() therefore never come back as
    // valueChosen.
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT valueChosen(itemData(index)); });
}

void NeuSelect::setEntries(const QList<Entry> &entries)
{
    // Read before clear(), which drops the current entry. With B chosen, new entries B and C
    // select index 0; new entries without B leave the hint. No signal tells of that loss, so a
    // caller that cares must check value() afterwards.
    const QVariant kept = value();
    const QSignalBlocker quiet(this);
    clear();
    for (const Entry &entry : entries) {
        addItem(entry.label, entry.value);
        if (!entry.toolTip.isEmpty())
            setItemData(count() - 1, entry.toolTip, Qt::ToolTipRole);
    }
    setValue(kept);
}

void NeuSelect::setValue(const QVariant &value)
{
    const QSignalBlocker quiet(this);
    // An invalid value and one that no entry has both give -1, which shows the hint. Among entries
    // with equal values the first one is taken.
    setCurrentIndex(value.isValid() ? findData(value) : -1);
    update();
}

QVariant NeuSelect::value() const
{
    // An invalid QVariant stands for no choice, and setValue() accepts it back as such.
    return currentIndex() >= 0 ? currentData() : QVariant();
}

int NeuSelect::visibleEntriesFor(int windowHeight) const
{
    // The 16 is the 8 px padding above and below each entry in the list's style sheet; change both
    // together. With a text height of 18, a window 500 px high gives 225 / 34 = 6 entries. From
    // about 667 px upwards the 300 px limit decides, and a tiny window still gets one entry.
    const int entryHeight = QFontMetrics(textFont(14)).height() + 16;
    const int listHeight = qMin(300, int(windowHeight * 0.45));
    return qMax(1, listHeight / entryHeight);
}

void NeuSelect::showPopup()
{
    // Worked out at each opening, because the window may have been resized since, and before the
    // base class lays out the list.
    setMaxVisibleItems(visibleEntriesFor(window()->height()));
    QComboBox::showPopup();
}

QSize NeuSelect::sizeHint() const
{
    return {QComboBox::sizeHint().width() + 12, 36};
}

QSize NeuSelect::minimumSizeHint() const
{
    // Lets a tight layout squeeze the field below its size hint; the text is then elided.
    return {80, 36};
}

void NeuSelect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const neu::Theme &theme = neu::themeOf(this);
    const QRectF field = QRectF(rect()).adjusted(1, 1, -1, -1);
    paintPressed(painter, field, 10, theme.surface, depthOf(2, 0.8));
    if (hasFocus()) {
        QColor ring = theme.accent;
        ring.setAlphaF(0.35);
        painter.setPen(QPen(ring, 1.5));
        painter.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    const QRectF inner = field.adjusted(12, 2, -8, -2);
    const QRectF arrow(inner.right() - 20, inner.top(), 20, inner.height());
    const bool showingHint = currentIndex() < 0;
    painter.setFont(textFont(14));
    painter.setPen(showingHint ? QColor::fromRgba(neu::hint) : theme.accent);
    const QString shown = showingHint ? placeholderText() : currentText();
    // Keeps the text clear of the arrow: a 200 px wide widget has a field of 198, an inner area of
    // 178 and, less 20 for the arrow and 4 for the gap, 154 px for text.
    const QRectF textArea = inner.adjusted(0, 0, -arrow.width() - 4, 0);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(shown, Qt::ElideRight, int(textArea.width())));
    painter.setFont(iconFont(20));
    painter.setPen(theme.accent);
    painter.drawText(arrow, Qt::AlignCenter, icons::text(icons::expandMore));
}

NeuIconButton::NeuIconButton(char16_t icon, const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    // The circle is inset by 2 px on each side, so these 36 px give a 32 px circle with a radius
    // of 16.
    setFixedSize(sizeHint());
}

void NeuIconButton::paintEvent(QPaintEvent *)
{
    // Depth 2 at intensity 0.8, an 8 px margin around the 16 px icon.
    const neu::Theme &theme = neu::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (isDown())
        paintPressed(painter, circle, circle.width() / 2, theme.surface, depthOf(2, 0.8));
    else
        paintEmbossed(painter, circle, circle.width() / 2, theme.surface, depthOf(2, 0.8));
    if (hasFocus()) {
        QColor ring = theme.accent;
        ring.setAlphaF(0.45);
        painter.setPen(QPen(ring, 1.5));
        painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
    }
    painter.setFont(iconFont(16));
    painter.setPen(isEnabled() ? theme.accent : QColor::fromRgba(neu::hint));
    painter.drawText(circle, Qt::AlignCenter, icons::text(m_icon));
}

NeuInput::NeuInput(const QString &hint, const QString &text, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_field = new QLineEdit(text, this);
    m_field->setFrame(false);
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(hint);
    m_field->setFont(textFont(14));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus given to this widget goes to the line edit, so callers need not reach for field().
    setFocusProxy(m_field);
    // The placeholder names an empty field; once it holds a value, the hint
    // moves to a caption above it, so the field still says what it is.
    m_caption = kitLabel(hint, 11, QFont::Normal, KitText::caption, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    // The starting text was set before the connection below exists, so the caption's first state
    // has to be set by hand.
    if (text.isEmpty())
        m_caption->hide();
    connect(m_field, &QLineEdit::textChanged, m_caption,
            [caption = m_caption](const QString &value) { caption->setVisible(!value.isEmpty()); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8 + 4, 2, 8 + 4, 2);
    column->setSpacing(0);
    // The equal stretches centre the column. A hidden caption takes no room, so an empty field
    // sits in the middle and moves down once the caption shows.
    column->addStretch(1);
    column->addWidget(m_caption);
    column->addWidget(m_field);
    column->addStretch(1);
    neu::followKitTheme(this, [this] {
        const neu::Theme &theme = neu::themeOf(this);
        QPalette colours = m_field->palette();
        // The line edit draws itself from its own palette, so the theme's colours have to be put
        // there. Its transparent base lets the sunken surface from paintEvent() show through.
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, theme.accent);
        colours.setColor(QPalette::PlaceholderText, QColor::fromRgba(neu::hint));
        m_field->setPalette(colours);
        update();
    });
}

QString NeuInput::text() const
{
    return m_field->text();
}

void NeuInput::setText(const QString &text)
{
    // Goes through textChanged, so the caption appears or hides as it does when the user types.
    m_field->setText(text);
}

void NeuInput::paintEvent(QPaintEvent *)
{
    const neu::Theme &theme = neu::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = QRectF(rect()).adjusted(1, 1, -1, -1);
    paintPressed(painter, field, 10, theme.surface, depthOf(2, 0.8));
}

NeuPanelDialog::NeuPanelDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    // The panel is painted kPanelShadow inside the dialog's edges, so the margins are that strip
    // plus the panel's own padding.
    outer->setContentsMargins(kPanelShadow + 24, kPanelShadow + 22, kPanelShadow + 24, kPanelShadow + 20);
    m_scroller = ui::makeScrollArea(this);
    m_content = new QVBoxLayout(m_scroller->widget());
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    outer->addWidget(m_scroller);
}

void NeuPanelDialog::showEvent(QShowEvent *event)
{
    // Sized once the subclass has filled the panel: all of it where the
    // window has room, otherwise as much as fits, the rest scrolling.
    // Its width keeps room for the scroll bar, and fills a panel the
    // subclass made wider.
    const QMargins margins = layout()->contentsMargins();
    QSize whole = m_scroller->widget()->sizeHint();
    // For example, content 300 px wide and a 14 px scroll bar need 314; a subclass with a minimum
    // width of 480 leaves 480 - 34 - 34 = 412 between the margins, and the larger one counts.
    whole.rwidth() = std::max(whole.width() + m_scroller->verticalScrollBar()->sizeHint().width(),
                              minimumWidth() - margins.left() - margins.right());
    // The lower bound is cut to the content's own size, so a small panel is not forced up to
    // kLeastPanelContent. This comes before the base class call, which places the dialog by its
    // size.
    ui::fitIntoWindow(this, m_scroller, whole, whole.boundedTo(kLeastPanelContent));
    QDialog::showEvent(event);
}

void NeuPanelDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF panel = QRectF(rect()).adjusted(kPanelShadow, kPanelShadow, -kPanelShadow, -kPanelShadow);
    paintEmbossed(painter, panel, 16, Qt::white, {6, 0.28, 0.0});
}

} // namespace quillmark

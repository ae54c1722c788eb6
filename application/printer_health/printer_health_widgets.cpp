/*
 * Draws the building blocks of the printer health views: status colours, badges, supply gauges,
 * expanders and a log terminal. The painted widgets keep only plain values and look up their theme
 * colours inside paintEvent, so a repaint is enough to follow a theme change. In both expanders
 * the header is a toggle button whose checked state is the one record of open or closed; its
 * toggled signal drives the chevron and the body. The terminal compares each new set of lines with
 * the one it holds, marks what was added and rebuilds its list, and a single-shot timer later
 * removes the marks.
 */
#include "printer_health/printer_health_widgets.h"

#include "printer_health/probe_parsing.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"
#include "ui/icons.h"
#include "ui/toggle_accessible.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillmark {

using ui::iconLabel;
using ui::makeLabel;

namespace {

// Shared by all terminals and read when an update starts its timer, so a change affects the next
// update and not a highlight that is already showing.
int highlightDurationMs = 1400;

} // namespace

// --- severity -------------------------------------------------------------

QColor statusShade(QRgb status)
{
    if (!ui::isDarkTheme())
        return QColor::fromRgba(status);
    // Keys are compared as whole QRgb values, alpha included. A status colour that is not listed
    // still gets a brighter shade from the fallback below the loop.
    static const std::pair<QRgb, QRgb> lighter[] = {
        {ui::colors::statusGreen, 0xFF81C784},
        {ui::colors::statusOrange, 0xFFFFB74D},
        {ui::colors::statusRed, 0xFFEF9A9A},
        {ui::colors::statusGrey, 0xFFBDBDBD},
    };
    for (const auto &[base, shade] : lighter)
        if (base == status)
            return QColor::fromRgba(shade);
    return QColor::fromRgba(status).lighter(150);
}

// The shade is worked out inside the callback instead of being captured, so each run picks the one
// for the theme then in force. The label is returned so that the call can wrap its creation.
QLabel *inStatusColour(QLabel *label, QRgb status)
{
    ui::followTheme(label, [label, status] { ui::setTextColour(label, statusShade(status)); });
    return label;
}


// "good" shares orange with "warning", while "health" is green like "ready". An empty or unknown
// key is grey. severityIcon groups the keys in the same way, and the two must stay in step or a
// badge would show a colour and an icon that disagree.
QColor severityColour(const QString &severity)
{
    const QString key = severity.toLower();
    if (key == QLatin1String("ready") || key == QLatin1String("health"))
        return QColor::fromRgba(ui::colors::statusGreen);
    if (key == QLatin1String("warning") || key == QLatin1String("good"))
        return QColor::fromRgba(ui::colors::statusOrange);
    if (key == QLatin1String("error") || key == QLatin1String("critical"))
        return QColor::fromRgba(ui::colors::statusRed);
    return QColor::fromRgba(ui::colors::statusGrey);
}

char16_t severityIcon(const QString &severity)
{
    const QString key = severity.toLower();
    if (key == QLatin1String("ready") || key == QLatin1String("health"))
        return ui::icons::checkCircle;
    if (key == QLatin1String("warning") || key == QLatin1String("good"))
        return ui::icons::warning;
    if (key == QLatin1String("error") || key == QLatin1String("critical"))
        return ui::icons::error;
    return ui::icons::info;
}

SeverityBadge::SeverityBadge(const QString &severity, const QString &text, QWidget *parent)
    : QWidget(parent), m_severity(severity), m_text(text)
{
    // The text is painted and not held by a label, so assistive tools learn it only from this
    // name.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SeverityBadge::sizeHint() const
{
    // The 40 covers the 28 pixels before the text and 12 after it. A 50 pixel text gives a width
    // of 90; paintEvent then has 90 - 34 = 56 pixels for it. The font must be the one paintEvent
    // uses, or the text could be cut.
    return {QFontMetrics(ui::textFont(12, QFont::Bold)).horizontalAdvance(m_text) + 40, 26};
}

void SeverityBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Radius 13 is half the hinted height of 26, which makes the ends full half circles.
    shape.addRoundedRect(QRectF(rect()), 13, 13);
    painter.fillPath(shape, severityColour(m_severity));
    painter.setPen(Qt::white);
    painter.setFont(ui::iconFont(15));
    painter.drawText(QRectF(8, 0, 16, height()), Qt::AlignCenter, ui::icons::text(severityIcon(m_severity)));
    painter.setFont(ui::textFont(12, QFont::Bold));
    painter.drawText(QRectF(28, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

ThemedPanel::ThemedPanel(ui::ThemeRole role, qreal radius, bool outlined, QWidget *parent)
    : QFrame(parent), m_role(role), m_radius(radius), m_outlined(outlined)
{
}

void ThemedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts the centre of the 1 pixel outline in the middle of the edge
    // pixels. On the bare rect half of the line would fall outside the widget and be clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(shape, ui::themeColour(m_role));
    if (m_outlined) {
        painter.setPen(QPen(ui::themeColour(ui::ThemeRole::Outline), 1));
        painter.drawPath(shape);
    }
}

SectionCard::SectionCard(QWidget *child, QWidget *parent) : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // The layout makes the card the child's parent, so the child is deleted with the card.
    layout->addWidget(child);
}

void SectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, ui::themeColour(ui::ThemeRole::SurfaceTint));
}

// --- supplies -------------------------------------------------------------

SupplyTile::SupplyTile(const QString &label, int level, QWidget *parent)
    : QWidget(parent), m_label(label), m_level(level < 0 ? level : qMin(level, 100))
{
    // The constructor caps levels above 100 but keeps negative ones as they are, since those are
    // codes and not amounts: 130 becomes 100, while a code reaches levelText unchanged.
    setFixedWidth(120);
    setMinimumHeight(160);
    // Carries the full label, which paintEvent may have to elide.
    setToolTip(m_label + QStringLiteral(": ") + levelText());
    setAccessibleName(toolTip());
}

QString SupplyTile::levelText() const
{
    // An empty answer means an ordinary level, which is then shown as a percentage.
    const QString special = probe_parsing::specialLevelText(m_level);
    return special.isEmpty() ? QStringLiteral("%1%").arg(m_level) : special;
}

QColor SupplyTile::fillColour(int level)
{
    // Both limits are inclusive: 10 is red, 11 and 30 are orange, 31 takes the theme's colour. A
    // negative code would come out red, so paintEvent asks only for levels from 0 up.
    if (level <= 10)
        return QColor::fromRgba(ui::colors::statusRed);
    if (level <= 30)
        return QColor::fromRgba(ui::colors::statusOrange);
    return ui::themeColour(ui::ThemeRole::Emblem); // read at paint time: the theme may change
}

void SupplyTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF gauge((width() - 22) / 2.0, 0, 22, 110);
    QPainterPath track;
    track.addRoundedRect(gauge, 6, 6);
    painter.fillPath(track, ui::themeColour(ui::ThemeRole::Outline));
    painter.save();
    // The fill is a plain rectangle; the clip gives it the track's rounded corners. The save and
    // restore around it keep the clip from hiding the texts drawn below the gauge.
    painter.setClipPath(track);
    if (m_level >= 0) {
        // Measured up from the bottom edge: level 45 fills 110 * 45 / 100 = 49.5 pixels. An
        // unknown level matches neither branch and leaves the bare track.
        const qreal filled = gauge.height() * m_level / 100.0;
        painter.fillRect(QRectF(gauge.left(), gauge.bottom() - filled, gauge.width(), filled), fillColour(m_level));
    } else if (m_level == probe_parsing::kLevelSomeRemaining || m_level == probe_parsing::kLevelNoLimit) {
        // No number, but supply there: the gauge hatched, not empty.
        painter.fillRect(gauge, QBrush(ui::themeColour(ui::ThemeRole::Emblem), Qt::BDiagPattern));
    }
    painter.restore();
    painter.setPen(ui::themeColour(ui::ThemeRole::OnSurface));
    painter.setFont(ui::textFont(12, QFont::DemiBold));
    const QString label = QFontMetrics(painter.font()).elidedText(m_label, Qt::ElideRight, width() - 4);
    painter.drawText(QRectF(0, 114, width(), 20), Qt::AlignCenter, label);
    painter.setPen(ui::themeColour(ui::ThemeRole::OnSurfaceMuted));
    painter.setFont(ui::textFont(12));
    painter.drawText(QRectF(0, 134, width(), 20), Qt::AlignCenter, levelText());
}

QStringList parseColorNamesFromAttributes(const QStringList &words)
{
    // The order decides. Whole names come before single letters, so "DarkCyan" gives Cyan although
    // it contains a "k". The letters are also looked for anywhere in the word, so "BK" gives
    // Black.
    static const std::pair<const char *, const char *> needles[] = {
        {"black", "Black"}, {"cyan", "Cyan"}, {"magenta", "Magenta"}, {"yellow", "Yellow"},
        {"k", "Black"},     {"c", "Cyan"},    {"m", "Magenta"},       {"y", "Yellow"},
    };
    QStringList names;
    for (const QString &word : words) {
        const QString lower = word.toLower();
        // A word yields one name at most, and a word without a match yields nothing, so the result
        // can be shorter than the input. Repeated colours are kept.
        for (const auto &[needle, name] : needles) {
            if (lower.contains(QLatin1String(needle))) {
                names << QString::fromLatin1(name);
                break;
            }
        }
    }
    return names;
}

// Label i belongs to gauge i. The sources are tried in turn, each one only while there are fewer
// than count labels, and their names are appended behind those already found. The list is then
// padded or cut to exactly count entries.
QStringList extractSupplyLabels(const Record &details, const std::optional<PrinterReport> &report, int count)
{
    QStringList labels;
    // Blank entries are kept, because dropping one would move every later label to the wrong
    // gauge.
    if (const auto list = listOf(details.value(QStringLiteral("supply_labels"))))
        for (const QVariant &item : *list)
            labels << item.toString();
    if (labels.size() < count && report) {
        if (const auto target = recordOf(report->metrics.value(QStringLiteral("target_info"))))
            if (listOf(target->value(QStringLiteral("attributes_text"))))
                labels += parseColorNamesFromAttributes(textListOf(target->value(QStringLiteral("attributes_text"))));
    }
    if (labels.size() < count && listOf(details.value(QStringLiteral("raw_attributes_list"))))
        labels += parseColorNamesFromAttributes(textListOf(details.value(QStringLiteral("raw_attributes_list"))));
    while (labels.size() < count)
        labels << QString();
    labels = labels.mid(0, count);

    // Starts false for a count of 0. Otherwise the loop, having nothing to check, would leave it
    // true and the choice below would return four labels for no gauges.
    bool allBlank = count > 0;
    for (const QString &label : labels)
        allBlank = allBlank && label.trimmed().isEmpty();
    // Defaults replace the labels only when none has any text; a single real label leaves the
    // others blank. A count of 6 gives the four colours, then "Supply #5" and "Supply #6".
    if (allBlank) {
        static const QStringList one{QStringLiteral("Black")};
        static const QStringList two{QStringLiteral("Black"), QStringLiteral("Cyan")};
        static const QStringList three{QStringLiteral("Cyan"), QStringLiteral("Magenta"), QStringLiteral("Black")};
        static const QStringList four{QStringLiteral("Black"), QStringLiteral("Cyan"), QStringLiteral("Magenta"),
                                      QStringLiteral("Yellow")};
        labels = count == 1 ? one : count == 2 ? two : count == 3 ? three : four;
        for (int i = 5; i <= count; ++i)
            labels << QStringLiteral("Supply #%1").arg(i);
    }
    return labels;
}

// --- expanders ------------------------------------------------------------

Chevron::Chevron(int size, ui::TextColour colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setFixedSize(size, size);
    // Lets a click on the chevron reach the header button beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Chevron::setAngle(qreal degrees)
{
    m_angle = degrees;
    update();
}

void Chevron::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre before the rotation so that the glyph turns about its own
    // middle. The text rectangle is centred on that origin too, from -10 to 10 for a size of 20.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.setPen(m_colour.resolved());
    painter.setFont(ui::iconFont(width()));
    painter.drawText(QRectF(-width() / 2.0, -height() / 2.0, width(), height()), Qt::AlignCenter,
                     ui::icons::text(ui::icons::expandMore));
}

ExpanderHeader::ExpanderHeader(QWidget *content, Chevron *chevron, bool highlightOnHover, QWidget *parent)
    : QPushButton(parent), m_chevron(chevron), m_highlightOnHover(highlightOnHover)
{
    ui::exposeAsToggleButton(this);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Clicks anywhere on the row are the button's.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(content, 1);
    row->addWidget(chevron);
    // The accessible name is the header's words (the step, the section).
    QStringList words;
    // Labels in the icon font are left out, since their text is a glyph code and not a word.
    // findChildren looks only below the content, so content that is itself a label is handled
    // separately afterwards.
    for (const QLabel *label : content->findChildren<QLabel *>())
        if (label->font().family() != ui::iconFont(12).family() && !label->text().isEmpty())
            words << label->text();
    if (const auto *label = qobject_cast<QLabel *>(content))
        words << label->text();
    // This text is never painted, because paintEvent does not call the base class; it serves as
    // the button's accessible name.
    setText(words.join(QLatin1Char(' ')));
}

QSize ExpanderHeader::sizeHint() const
{
    // QPushButton would measure its own text here. The row needs the room its content and chevron
    // take, which the layout knows.
    return layout()->sizeHint();
}

QSize ExpanderHeader::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void ExpanderHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_highlightOnHover && underMouse())
        painter.fillRect(rect(), QColor(0, 0, 0, 10));
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(ui::colors::gradientBlue), 1, Qt::DotLine));
        // A 1 pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
        // it is made smaller by one to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

FluentExpander::FluentExpander(QWidget *header, const QList<QWidget *> &body, QColor accent, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ExpanderHeader(header, new Chevron(20, accent), true, this);
    m_header->setObjectName(QStringLiteral("expanderHeader"));
    column->addWidget(m_header);

    m_body = new ThemedPanel(ui::ThemeRole::Surface, 8, false, this);
    m_body->setObjectName(QStringLiteral("expanderBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(12, 8, 12, 10);
    bodyLayout->setSpacing(6);
    for (QWidget *widget : body)
        bodyLayout->addWidget(widget);
    // Starts closed. Hiding takes the body out of the layout, and the zero height keeps it from
    // appearing at full size when animate shows it before the first step.
    m_body->setMaximumHeight(0);
    m_body->setVisible(false);
    column->addWidget(m_body);

    // The body's height and the chevron's turn move together.
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(220);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The animation runs over a share from 0 to 1 and not over pixels, so each step can use the
    // body's current size hint. At 0.5 a body of 200 pixels is capped at 100 and the chevron
    // stands at 90 degrees.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double opened = value.toDouble();
        m_body->setMaximumHeight(int(m_body->sizeHint().height() * opened));
        m_header->chevron()->setAngle(180.0 * opened);
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // After opening, the height cap is lifted so that the body can grow if its content does.
        // After closing, the body is hidden so that it takes no part in layout or keyboard focus.
        if (!isOpen())
            m_body->setVisible(false);
        else
            m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    connect(m_header, &QAbstractButton::toggled, this, &FluentExpander::animate);
}

void FluentExpander::animate(bool open)
{
    // Needed before the run in either direction, since a hidden body would show none of the steps.
    m_body->setVisible(true);
    // Starting from the stopped state rewinds the run: forward begins at 0 and backward at 1.
    m_animation->stop();
    m_animation->setDirection(open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_animation->start();
}

NeuExpander::NeuExpander(QWidget *header, QWidget *body, QWidget *parent) : QWidget(parent), m_body(body)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_header = new ExpanderHeader(header, new Chevron(22, ui::ThemeRole::OnSurface), false, this);
    column->addWidget(m_header);
    column->addWidget(body);
    body->setVisible(false);
    // Without an animation the chevron and the body switch at once. Clicks, keys and toggle() all
    // arrive through this signal.
    connect(m_header, &QAbstractButton::toggled, this, [this](bool open) {
        m_header->chevron()->setAngle(open ? 180 : 0);
        m_body->setVisible(open);
    });
}

// --- terminal -------------------------------------------------------------

void TerminalView::setHighlightDurationMs(int ms)
{
    highlightDurationMs = ms;
}

QColor TerminalView::lineColour(const QString &line)
{
    const QString lower = line.toLower();
    // Tested before "warn", so a line with both, such as "warning: job failed", takes the error
    // colour.
    if (lower.contains(QLatin1String("error")) || lower.contains(QLatin1String("failed"))
        || lower.contains(QLatin1String("exception")))
        return QColor::fromRgba(0xFFFF8A80);
    if (lower.contains(QLatin1String("warn")))
        return QColor::fromRgba(0xFFFFD180);
    return QColor::fromRgba(0xFF9EFF9E);
}

TerminalView::TerminalView(const QStringList &lines, int height, const std::optional<QString> &queueText, QWidget *parent)
    : QFrame(parent)
{
    // Must match the selector in the style sheet below. The selector also keeps the background and
    // rounded border off the child widgets.
    setObjectName(QStringLiteral("terminal"));
    setFixedHeight(height);
    setStyleSheet(QStringLiteral("#terminal { background: #15191F; border-radius: 10px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(4);

    auto *titleBar = new QHBoxLayout;
    titleBar->setSpacing(6);
    for (QRgb light : {0xFFFF5F56u, 0xFFFFBD2Eu, 0xFF27C93Fu}) {
        auto *dot = new QLabel(QStringLiteral("\u25CF"), this);
        ui::setTextColour(dot, QColor::fromRgba(light));
        titleBar->addWidget(dot);
    }
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    auto *title = new QLabel(QStringLiteral("Logs"), this);
    title->setFont(mono);
    title->setStyleSheet(QStringLiteral("color: #C9D1D9;"));
    titleBar->addWidget(title);
    titleBar->addStretch(1);
    // Without a value there is no queue label at all; an empty text still shows the prefix.
    if (queueText) {
        auto *queue = new QLabel(QStringLiteral("Queued print: ") + *queueText, this);
        queue->setObjectName(QStringLiteral("queueText"));
        queue->setFont(mono);
        queue->setStyleSheet(QStringLiteral("color: #C9D1D9;"));
        titleBar->addWidget(queue);
    }
    column->addLayout(titleBar);

    m_list = new QListWidget(this);
    m_list->setFont(mono);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Long lines are elided instead of scrolled sideways; render puts the full line in the
    // tooltip.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->setTextElideMode(Qt::ElideRight);
    column->addWidget(m_list, 1);

    m_clearHighlight.setSingleShot(true);
    connect(&m_clearHighlight, &QTimer::timeout, this, [this] {
        m_highlighted.clear();
        render();
    });
    // Comes last because it fills m_list and may start the timer, so both must be set up by now.
    setLines(lines);
}

void TerminalView::setLines(const QStringList &lines)
{
    // The lines new since the last update: those after the longest run of the
    // old lines' end that the new lines start with (the view shows the last
    // lines of a growing log, so old lines also leave at its top).
    qsizetype kept = qMin(m_lines.size(), lines.size());
    // Old lines A B C and new lines B C D: three do not match, two do (B C), so only index 2 is
    // new. With nothing in common kept reaches 0 and every line counts as new; with equal lists
    // none does.
    while (kept > 0 && m_lines.mid(m_lines.size() - kept) != lines.mid(0, kept))
        --kept;
    const bool first = !m_updated; // what the view opens with is not news
    m_updated = true;
    // An update that adds nothing also ends a highlight still showing, without waiting for the
    // timer.
    m_highlighted.clear();
    if (!first) {
        for (qsizetype i = kept; i < lines.size(); ++i)
            m_highlighted << int(i);
        if (!m_highlighted.isEmpty())
            m_clearHighlight.start(highlightDurationMs); // a new update restarts the delay
    }
    m_lines = lines;
    render();
    // Deferred to the next turn of the event loop, so that the list has taken in its new items
    // before it scrolls.
    QTimer::singleShot(0, m_list, [list = QPointer<QListWidget>(m_list)] {
        if (list)
            list->scrollToBottom();
    });
}

void TerminalView::render()
{
    m_list->clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        // The number is padded to three places, as in "  7 text". The line is inserted last, so a
        // "%1" inside a log line stays as it is instead of being replaced by the number.
        auto *item = new QListWidgetItem(QStringLiteral("%1 %2").arg(i + 1, 3).arg(m_lines[i]), m_list);
        item->setForeground(lineColour(m_lines[i]));
        item->setToolTip(m_lines[i]);
        if (m_highlighted.contains(i))
            item->setBackground(QColor(0x9E, 0xFF, 0x9E, 40));
    }
}

QStringList TerminalView::displayedLines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}

QList<int> TerminalView::highlightedRows() const
{
    // Indexes count from 0, while the numbers shown in the list start at 1.
    return m_highlighted;
}

} // namespace quillmark

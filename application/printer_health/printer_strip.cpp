/*
 * Shows print queues as cards the user can pick, filter and fold away, and keeps them current. A
 * reading starts in refresh(), from the timer, an event or the strip being shown; readAll() passes
 * queues to showQueue() as they come and the whole snapshot to finishReading(), which drops, sorts
 * and filters the cards. m_cards finds a card by printer name, while m_order holds the same names
 * in display order and must match the flow layout. One reading runs at a time, and requests made
 * meanwhile merge into a single further one.
 */
#include "printer_health/printer_strip.h"

#include "base/logging.h"
#include "printer_health/severity_badge.h"
#include "printer_health/supply_tile.h"
#include "ui/colors.h"
#include "ui/flow_layout.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr QSize kCardSize{232, 112};
constexpr int kCardPadding = 12;
constexpr int kMaxBars = 8;
// Two rows of cards show; more scroll.
constexpr int kVisibleRows = 2;
constexpr int kCardSpacing = 10;

// The state's colour, in the verdict colours: a queue that prints (or waits
// to) is healthy; a paused one prints nothing, which the verdict counts as
// critical; offline and attention take the queue's own verdict. A queue the
// print system could not read at all is critical.
QRgb stateColour(const QueueMetrics &queue)
{
    // Tested before the state, so an unread queue is red whatever its state field holds.
    if (!queue.read)
        return ui::colors::statusRed;
    switch (queue.state) {
    case QueueState::Ready:
    case QueueState::Printing:
        return ui::colors::statusGreen;
    case QueueState::Paused:
        return ui::colors::statusRed;
    case QueueState::Offline:
    case QueueState::NeedsAttention:
        // Without a critical verdict these two states are orange, so an offline queue never looks
        // healthy.
        return queue.verdict == Verdict::Critical ? ui::colors::statusRed : ui::colors::statusOrange;
    }
    return ui::colors::statusGrey;
}

// A supply's bar in its own colour (the first of a multi-colour cartridge),
// else in the colour of its level.
QColor barColour(const SupplyLevel &supply)
{
    // Seven characters are one "#rrggbb": "#00FFFF#FF00FF" gives "#00FFFF". The '#' is tested as
    // well because QColor also accepts names such as "red".
    const QColor own(supply.colour.left(7));
    if (supply.colour.startsWith(QLatin1Char('#')) && own.isValid())
        return own;
    return SupplyTile::fillColour(supply.level);
}

} // namespace

QueueCard::QueueCard(const QueueMetrics &queue, QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kCardSize);
    setQueue(queue);
}

// Replaces the card's data in place, so a new reading keeps the widget with its selection, focus
// and place in the layout. The accessible texts are derived from m_queue and have to be rebuilt
// with it.
void QueueCard::setQueue(const QueueMetrics &queue)
{
    m_queue = queue;
    setObjectName(QStringLiteral("queueCard_") + queue.printer);
    describe();
    update();
}

QString QueueCard::jobsText() const
{
    if (m_queue.jobsQueued == 0)
        return QStringLiteral("No jobs");
    return m_queue.jobsQueued == 1 ? QStringLiteral("1 job waiting")
                                   : QStringLiteral("%1 jobs waiting").arg(m_queue.jobsQueued);
}

void QueueCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize QueueCard::sizeHint() const
{
    return kCardSize;
}

// The card's texts are painted, not held in labels, so these two strings are all that assistive
// tools get. It must run after each change of m_queue.
void QueueCard::describe()
{
    // What a screen reader says first: the printer and its state.
    QString name = m_queue.printer + QStringLiteral(", ") + stateText();
    if (m_queue.isDefault)
        name += QStringLiteral(", default printer");
    setAccessibleName(name);
    QStringList facts;
    if (!m_queue.location.isEmpty())
        facts << m_queue.location;
    facts << jobsText();
    // Names all the supplies, also those past kMaxBars that paintEvent leaves out.
    for (const SupplyLevel &supply : m_queue.supplies)
        facts << QStringLiteral("%1 %2%").arg(supply.name).arg(supply.level);
    setAccessibleDescription(facts.join(QStringLiteral(", ")));
}

void QueueCard::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter go through click(), so they emit the same clicked signal as the mouse;
    // other keys, Space among them, are left to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Paints from back to front on fixed offsets within 232 x 112: name at 10, location at 30, chip at
// 52 and bars at 90 pixels from the top. Changing kCardSize, the padding or a font size means
// checking these rows against each other.
void QueueCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the path, so the outline is drawn a pixel inside the widget, where its
    // outer half is not cut off at the edge.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(frame, 12, 12);
    QColor fill = ui::themeColour(ui::ThemeRole::SurfaceTint);
    if (isDown())
        fill = fill.darker(110);
    else if (underMouse())
        fill = fill.lighter(ui::isDarkTheme() ? 115 : 102);
    painter.fillPath(outline, fill);
    // Focus wins over selection: a card with both gets the wider dotted line, so keyboard users
    // can tell where they are among selected and plain cards.
    if (m_selected || hasFocus()) {
        painter.setPen(QPen(ui::accentColour(), hasFocus() ? 2.5 : 1.5, hasFocus() ? Qt::DotLine : Qt::SolidLine));
        painter.drawPath(outline);
    }

    const QRect inner = rect().adjusted(kCardPadding, kCardPadding - 2, -kCardPadding, -kCardPadding);
    const QColor text = ui::themeColour(ui::ThemeRole::OnSurface);
    const QColor muted = ui::themeColour(ui::ThemeRole::OnSurfaceMuted);

    // The name, and a star for the default printer.
    int nameWidth = inner.width();
    // The inner width is 232 - 24 = 208. With the star the name gets 188 and ends at 200, three
    // pixels before the star begins at 203.
    if (m_queue.isDefault) {
        QFont icons = ui::iconFont(16);
        painter.setFont(icons);
        painter.setPen(ui::accentColour());
        const QRect star(inner.right() - 16, inner.top() + 1, 16, 18);
        painter.drawText(star, Qt::AlignCenter, ui::icons::text(ui::icons::star));
        nameWidth -= 20;
    }
    const QFont nameFont = ui::textFont(14, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(text);
    const QFontMetrics nameMetrics(nameFont);
    painter.drawText(QRect(inner.left(), inner.top(), nameWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_queue.printer, Qt::ElideRight, nameWidth));

    // Its location.
    const QFont smallFont = ui::textFont(11);
    const QFontMetrics smallMetrics(smallFont);
    painter.setFont(smallFont);
    painter.setPen(muted);
    const QString place = m_queue.location.isEmpty() ? QStringLiteral("No location given") : m_queue.location;
    painter.drawText(QRect(inner.left(), inner.top() + 20, inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                     smallMetrics.elidedText(place, Qt::ElideRight, inner.width()));

    // The state chip, and the jobs waiting beside it.
    const QFont chipFont = ui::textFont(11, QFont::Bold);
    const QFontMetrics chipMetrics(chipFont);
    const QString state = stateText();
    const QColor status = statusShade(stateColour(m_queue));
    // The chip is measured from its text, with 8 pixels spare on either side; the radius of 10 is
    // half its height, which makes the ends round.
    const QRect chip(inner.left(), inner.top() + 42, chipMetrics.horizontalAdvance(state) + 16, 20);
    QColor tint = status;
    tint.setAlpha(ui::isDarkTheme() ? 50 : 30);
    QPainterPath chipPath;
    chipPath.addRoundedRect(QRectF(chip), 10, 10);
    painter.fillPath(chipPath, tint);
    painter.setFont(chipFont);
    painter.setPen(status);
    painter.drawText(chip, Qt::AlignCenter, state);
    painter.setFont(smallFont);
    painter.setPen(muted);
    // The jobs text gets what the chip leaves of the row: a chip 60 wide ends at 71, so 219 - 71 -
    // 8 = 140 pixels remain. A longer state shortens the jobs text, never the chip.
    const QRect jobs(chip.right() + 8, chip.top(), inner.right() - chip.right() - 8, chip.height());
    painter.drawText(jobs, Qt::AlignRight | Qt::AlignVCenter,
                     smallMetrics.elidedText(jobsText(), Qt::ElideRight, jobs.width()));

    // The supplies as bars side by side, each in its colour.
    const int bars = int(qMin<qsizetype>(m_queue.supplies.size(), kMaxBars));
    const QRect barArea(inner.left(), inner.bottom() - 12, inner.width(), 12);
    // Uses the small font and muted pen still set from the jobs text. Returning here also keeps
    // the division by `bars` below from meeting zero.
    if (bars == 0) {
        painter.drawText(barArea, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No supply levels"));
        return;
    }
    const qreal gap = 6;
    // Three supplies get (208 - 12) / 3, about 65 pixels each; the full eight get (208 - 42) / 8 =
    // 20.75.
    const qreal barWidth = (barArea.width() - gap * (bars - 1)) / bars;
    QColor track = muted;
    track.setAlpha(60);
    for (int i = 0; i < bars; ++i) {
        const SupplyLevel &supply = m_queue.supplies[i];
        const QRectF bar(barArea.left() + i * (barWidth + gap), barArea.top() + 3, barWidth, 6);
        QPainterPath trackPath;
        trackPath.addRoundedRect(bar, 3, 3);
        painter.fillPath(trackPath, track);
        // Bounded so that a level above 100 cannot run into the next bar. Negative levels, which
        // stand for special codes, become 0 and show the bare track.
        const qreal share = qBound(0, supply.level, 100) / 100.0;
        if (share > 0) {
            QPainterPath level;
            // At least 6 pixels wide, twice the corner radius, so that a level of 1% is still a
            // visible dot with round ends.
            level.addRoundedRect(QRectF(bar.left(), bar.top(), qMax(6.0, bar.width() * share), bar.height()), 3, 3);
            painter.fillPath(level, barColour(supply));
        }
    }
}

// Builds the widgets but reads nothing: the first reading comes with showEvent, because m_stale
// starts out true. The spooler, resolver and device are kept as references and must outlive the
// strip.
PrinterStrip::PrinterStrip(Spooler &spooler, NameResolver &resolver, PrinterDevice &device, Timings timings,
                           QSettings *settings, QWidget *parent)
    : ui::Card(ui::ThemeRole::Surface, 16, parent), m_spooler(spooler), m_resolver(resolver), m_device(device),
      m_timings(timings), m_settings(settings)
{
    setObjectName(QStringLiteral("printerStrip"));
    // m_settings only points; m_ownSettings owns the fallback object. Settings handed in stay the
    // caller's and must live as long as the strip.
    if (!m_settings) {
        m_ownSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                    QStringLiteral("Quillmark"), QStringLiteral("preferences"));
        m_settings = m_ownSettings.get();
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_toggle = new QToolButton;
    m_toggle->setObjectName(QStringLiteral("allPrintersToggle"));
    m_toggle->setText(QStringLiteral("All printers"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setAutoRaise(true);
    m_toggle->setFont(ui::textFont(14, QFont::DemiBold));
    connect(m_toggle, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    header->addWidget(m_toggle);
    m_count = ui::makeLabel(QString(), 12, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    m_count->setObjectName(QStringLiteral("allPrintersCount"));
    header->addWidget(m_count);
    header->addStretch(1);
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("allPrintersFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter by name"));
    m_filter->setAccessibleName(QStringLiteral("Filter printers by name"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMaximumWidth(240);
    m_filter->setFont(ui::textFont(13));
    // Filtering works on the cards at hand and starts no reading.
    connect(m_filter, &QLineEdit::textChanged, this, &PrinterStrip::applyFilter);
    header->addWidget(m_filter);
    column->addLayout(header);

    m_notice =
        ui::makeLabel(QStringLiteral("Reading the printers\u2026"), 12, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    m_notice->setObjectName(QStringLiteral("allPrintersNotice"));
    // The notice can carry the print system's error and the typed filter, so any markup in them
    // must show as plain characters.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    column->addWidget(m_notice);

    m_scroller = new QScrollArea;
    m_scroller->setObjectName(QStringLiteral("allPrintersScroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_box = new ui::FlowBox(kCardSpacing);
    m_scroller->setWidget(m_box);
    m_box->setAutoFillBackground(false); // (setWidget turns it on) the strip's own colour shows through
    column->addWidget(m_scroller);

    // Only the interval is set here; followTimer() decides when the timer runs.
    m_timer.setInterval(m_timings.refreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PrinterStrip::refresh);
    // Must come after the widgets are made, since setCollapsed() touches the toggle, filter,
    // scroller and notice. The value equals the stored one, so nothing is written back.
    setCollapsed(m_settings->value(kCollapsedKey, false).toBool());
    updateCount();
}

PrinterStrip::~PrinterStrip()
{
    m_timer.stop();
}

// Switches between timer and events without reading; what is on show stays until the next event,
// tick or showing.
void PrinterStrip::setEventsLive(bool live)
{
    if (m_live == live)
        return;
    m_live = live;
    followTimer();
}

void PrinterStrip::noteEvent()
{
    if (isVisible())
        refresh();
    else
        m_stale = true;
}

// Five events during one reading lead to one more reading, not five. The task runs at once up to
// its first wait, and by then readAll() has set m_reading, so a second call already sees it.
// Dropping the task object does not stop the coroutine.
void PrinterStrip::refresh()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    QCoro::Task<> reading = readAll(); // not awaited: the cards follow the reading
    Q_UNUSED(reading);
}

QCoro::Task<> PrinterStrip::readAll()
{
    // The strip can be destroyed while the coroutine waits. After the co_await no member may be
    // touched until `self` has been checked, and the callback holds `self` rather than `this` for
    // the same reason.
    QPointer<PrinterStrip> self(this);
    // The flags are cleared at the start, not the end, so that an event or a hiding during the
    // reading can set them again without being lost.
    m_reading = true;
    m_readAgain = false;
    m_stale = false;
    MetricsSnapshot snapshot;
    // Cards from an earlier reading now have no position until they are handed on again.
    m_positions.clear();
    // Each queue is shown as it is read: the work on the UI thread comes one
    // card at a time between the print system's answers.
    std::function<void(int, const QueueMetrics &)> onQueue = [self](int position, const QueueMetrics &queue) {
        if (self)
            self->showQueue(position, queue);
    };
    try {
        // (A named task: g++ 12 destroys some temporaries of a co_await expression twice.)
        QCoro::Task<MetricsSnapshot> reading = collectMetrics(m_spooler, m_resolver, m_device, std::move(onQueue));
        snapshot = co_await reading;
    } catch (const std::exception &error) {
        // The snapshot stays at its defaults, with no queues, so finishReading() still runs and
        // removes the cards.
        qCWarning(lcHealth) << "the printers could not be read:" << error.what();
    }
    if (!self)
        co_return;
    finishReading(snapshot);
    // Cleared before the signal, so a slot sees isReading() as false and can start a new reading
    // with refresh().
    m_reading = false;
    ++m_readingsDone;
    Q_EMIT readingFinished();
    if (m_readAgain)
        refresh();
}

void PrinterStrip::showQueue(int position, const QueueMetrics &queue)
{
    m_positions.insert(queue.printer, position);
    if (QueueCard *existing = m_cards.value(queue.printer)) {
        existing->setQueue(queue);
        return;
    }
    // Queues come as their printers answer: a new card goes before the first
    // one handed on from further down the list, so the cards keep the print
    // system's order while they come.
    qsizetype place = 0;
    // Queues arriving at positions 2, 0 and 1 are placed at 0, 0 and 1 and end up in order. A card
    // not yet seen in this reading counts as -1 and is passed over; finishReading() settles its
    // place.
    while (place < m_order.size() && m_positions.value(m_order[place], -1) < position)
        ++place;
    auto *card = new QueueCard(queue, m_box);
    // The selection may have been set before this card existed.
    card->setSelected(m_selected == queue.printer);
    // Copied for the lambda, which outlives the `queue` reference.
    const QString printer = queue.printer;
    connect(card, &QAbstractButton::clicked, this, [this, printer] { Q_EMIT printerChosen(printer); });
    m_cards.insert(printer, card);
    // The same index goes to m_order and to the flow layout below, which keeps the two in step; a
    // hidden card takes its place too.
    m_order.insert(place, printer);
    const QString filter = m_filter->text().trimmed();
    card->setVisible(filter.isEmpty() || printer.contains(filter, Qt::CaseInsensitive));
    m_box->flow()->insertWidget(int(place), card);
    // Takes away the reading notice as soon as a card exists. If the filter hides all the cards,
    // applyFilter() puts its own notice up when the reading ends.
    setNotice({});
    updateCount();
    fitScroller();
}

// Brings the cards in line with the complete list. Each listed queue must have gone through
// showQueue() first, since the cards are looked up here and not created.
void PrinterStrip::finishReading(const MetricsSnapshot &snapshot)
{
    QStringList listed;
    for (const QueueMetrics &queue : snapshot.queues)
        listed << queue.printer;
    // Queues gone since the last reading go with their cards.
    for (const QString &printer : QStringList(m_order)) {
        if (listed.contains(printer))
            continue;
        // The loop walks a copy of m_order because the entry is removed from the original here.
        delete m_cards.take(printer);
        m_order.removeAll(printer);
    }
    // Cards of an earlier reading may stand out of the new list's order.
    if (m_order != listed) {
        for (const QString &printer : listed)
            m_box->flow()->removeWidget(m_cards.value(printer));
        for (const QString &printer : listed)
            m_box->flow()->addWidget(m_cards.value(printer));
        m_order = listed;
    }
    // Comes before the notices below, because with cards present it sets or clears the notice and
    // would wipe out the print system's error.
    applyFilter();
    if (!snapshot.schedulerUp)
        setNotice(QStringLiteral("The print system did not answer: %1").arg(snapshot.schedulerError));
    else if (listed.isEmpty())
        setNotice(noPrinterInstalledText() + QLatin1Char('.'));
    updateCount();
}

void PrinterStrip::applyFilter()
{
    const QString filter = m_filter->text().trimmed();
    int shown = 0;
    for (QueueCard *card : std::as_const(m_cards)) {
        const bool matches = filter.isEmpty() || card->printer().contains(filter, Qt::CaseInsensitive);
        card->setVisible(matches);
        shown += matches ? 1 : 0;
    }
    // With no cards the notice is left alone, so a reading or error message survives typing in the
    // filter.
    if (!m_cards.isEmpty())
        setNotice(shown == 0 ? QStringLiteral("No printer's name contains \u201c%1\u201d.").arg(filter) : QString());
    m_box->flow()->invalidate();
    fitScroller();
}

void PrinterStrip::fitScroller()
{
    // As tall as the cards' rows, up to kVisibleRows of them; more scroll.
    // (The page's column does not lay out by height for width.)
    const int rowsHeight = m_box->flow()->heightForWidth(m_scroller->viewport()->width());
    // Two rows and one gap: 2 * 112 + 10 = 234 pixels. With no rows the scroller shrinks to
    // nothing.
    const int most = kVisibleRows * kCardSize.height() + (kVisibleRows - 1) * kCardSpacing;
    const int height = qBound(0, rowsHeight, most);
    // A new height can resize the strip, and resizeEvent() calls back in here; skipping a height
    // already in force ends that round.
    if (m_scroller->height() != height || m_scroller->minimumHeight() != height)
        m_scroller->setFixedHeight(height);
}

void PrinterStrip::resizeEvent(QResizeEvent *event)
{
    ui::Card::resizeEvent(event);
    // A new width changes how many cards fit in a row, and so the number of rows.
    fitScroller();
}

void PrinterStrip::setNotice(const QString &text)
{
    m_notice->setText(text);
    // The text is kept while the strip is collapsed, and setCollapsed() shows it on expanding.
    m_notice->setVisible(!m_collapsed && !text.isEmpty());
}

void PrinterStrip::updateCount()
{
    // Counts cards hidden by the filter as well.
    const qsizetype count = m_cards.size();
    m_count->setText(count == 1 ? QStringLiteral("1 printer") : QStringLiteral("%1 printers").arg(count));
}

// Has no early return for an unchanged value, because the constructor relies on it to set the
// arrow and accessible name. Collapsing does not stop the readings.
void PrinterStrip::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_toggle->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    m_toggle->setAccessibleName(collapsed ? QStringLiteral("All printers, collapsed")
                                          : QStringLiteral("All printers, expanded"));
    m_filter->setVisible(!collapsed);
    m_scroller->setVisible(!collapsed);
    m_notice->setVisible(!collapsed && !m_notice->text().isEmpty());
    if (m_settings->value(kCollapsedKey, false).toBool() != collapsed)
        m_settings->setValue(kCollapsedKey, collapsed);
}

// A click only emits printerChosen; cards are marked here, when the owner answers. An empty
// optional equals no name and so clears the marks.
void PrinterStrip::setSelectedPrinter(const std::optional<QString> &printer)
{
    m_selected = printer;
    for (QueueCard *card : std::as_const(m_cards))
        card->setSelected(printer == card->printer());
}

QList<QueueCard *> PrinterStrip::cards() const
{
    QList<QueueCard *> ordered;
    // Goes by m_order because the hash has no useful order.
    for (const QString &printer : m_order)
        ordered << m_cards.value(printer);
    return ordered;
}

void PrinterStrip::followTimer()
{
    // Called whenever visibility or m_live changes. Starting a running timer begins its interval
    // anew.
    if (isVisible() && !m_live)
        m_timer.start();
    else
        m_timer.stop();
}

void PrinterStrip::showEvent(QShowEvent *event)
{
    ui::Card::showEvent(event);
    // Shown again after a while: what the timer would have read meanwhile,
    // or what the events said changed.
    if (m_stale || !m_live)
        refresh();
    followTimer();
}

void PrinterStrip::hideEvent(QHideEvent *event)
{
    ui::Card::hideEvent(event);
    // Nobody reports changes while hidden without live events. The mark matters if events go live
    // before the next showing: m_live alone would then skip the reading.
    if (!m_live)
        m_stale = true;
    followTimer();
}

} // namespace quillmark

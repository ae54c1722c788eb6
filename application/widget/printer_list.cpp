/*
 * Shows discovered printers as a column of cards under a row of filter pills, and hands copy, add
 * and health-check clicks to callbacks supplied by the owner. The printer at index i belongs to
 * the card at index i, but there may be fewer cards than printers for a while, because a
 * zero-delay timer builds new ones in small batches. Set-up states live apart from the printers in
 * a hash and are looked up whenever a card is refreshed, so they may arrive before or after the
 * card they concern. Filtering hides cards without removing them, which keeps the two lists
 * aligned.
 */
#include "widget/printer_list.h"

#include "base/logging.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/gradients.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmark {

using ui::iconLabel;
using ui::makeLabel;

namespace {

QString q(const QString &text)
{
    // The log statements use noquote(), so quotes are added here to keep empty values and stray
    // blanks visible.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A filter pill: filled with the gradient when selected, outlined otherwise.
class Pill : public QAbstractButton {
public:
    explicit Pill(const QString &text)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // setFilter() finds the selected pill by this name, so the prefix must stay the same in
        // both places.
        setObjectName(QStringLiteral("pill_") + text);
    }
    QSize sizeHint() const override
    {
        // Leaves 16 pixels on each side of the text. The font has to match the one paintEvent()
        // draws with, or the label would no longer fit its measured width.
        return {QFontMetrics(ui::textFont(13, QFont::DemiBold)).horizontalAdvance(text()) + 32, 32};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset keeps the outline inside the widget: a 1.2 pixel pen reaches 0.6 pixels beyond
        // its path. At the hinted height of 32 the box is 30 high, so a corner radius of 15 gives
        // fully round ends.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
        if (isChecked()) {
            painter.fillPath(shape, ui::blueDiagonalGradient(box));
            painter.setPen(Qt::white);
        } else {
            painter.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
            painter.drawPath(shape);
            painter.setPen(Qt::white);
        }
        painter.setFont(ui::textFont(13, QFont::DemiBold));
        painter.drawText(box, Qt::AlignCenter, text());
    }
};

// The printer icon with its connection badge.
class PrinterIcon : public QWidget {
public:
    PrinterIcon() { setFixedSize(48, 48); }
    void setNetwork(bool network)
    {
        // Merges refresh cards often without changing the connection, so an equal value costs no
        // repaint.
        if (network == m_network)
            return;
        m_network = network;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::themeColour(ui::ThemeRole::SurfaceTint));
        // The tile covers x 0 to 42 and y 4 to 46, which leaves the top right of the 48 pixel
        // widget for the badge at x 30 to 48 and y 0 to 18. The badge overlaps the tile's corner
        // and must therefore be painted after it.
        painter.drawRoundedRect(QRectF(0, 4, 42, 42), 10, 10);
        painter.setPen(ui::themeColour(ui::ThemeRole::Emblem));
        painter.setFont(ui::iconFont(26));
        painter.drawText(QRectF(0, 4, 42, 42), Qt::AlignCenter, ui::icons::text(ui::icons::print));
        // The badge has room for one connection, and the network one wins: a printer reachable
        // both ways gets the green Wi-Fi badge.
        const QColor badge = m_network ? QColor(0x2E, 0x7D, 0x32) : QColor::fromRgba(ui::colors::navy);
        painter.setPen(QPen(ui::themeColour(ui::ThemeRole::Surface), 2)); // the ring the badge sits in
        painter.setBrush(badge);
        painter.drawEllipse(QRectF(30, 0, 18, 18));
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(11));
        painter.drawText(QRectF(30, 0, 18, 18), Qt::AlignCenter,
                         ui::icons::text(m_network ? ui::icons::wifi : ui::icons::bluetooth));
    }

private:
    bool m_network = false;
};

class CopyButton : public QAbstractButton {
public:
    CopyButton()
    {
        setToolTip(QStringLiteral("Copy model number"));
        // The button paints an icon and has no text, so the tool tip also serves as its name for
        // screen readers.
        setAccessibleName(toolTip());
        setCursor(Qt::PointingHandCursor);
        setFixedSize(40, 40);
        setObjectName(QStringLiteral("copyButton"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor circle = ui::themeColour(ui::ThemeRole::Link);
        circle.setAlpha(underMouse() ? 40 : 20);
        painter.setBrush(circle);
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        painter.setPen(ui::themeColour(ui::ThemeRole::Link));
        painter.setFont(ui::iconFont(18));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(ui::icons::contentCopy));
    }
};

} // namespace

// One printer's card: icon with its connection badge, the model number as
// title, brand, connection and address lines, and the copy button. Updated in
// place when a merge changes the printer.
class PrinterCard : public ui::Card {
public:
    PrinterCard() : ui::Card(ui::ThemeRole::Surface, 14)
    {
        setObjectName(QStringLiteral("printerCard"));
        // Never squeezed below its lines (a set-up note adds some): the page scrolls instead.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // The set-up note under the whole row: a long message wraps over the
        // card's full width.
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(16, 10, 12, 12);
        outer->setSpacing(6);
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        outer->addLayout(row);
        m_icon = new PrinterIcon;
        row->addWidget(m_icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = ui::makeElidedLabel(QString(), 15, QFont::Bold, ui::ThemeRole::OnSurface);
        m_title->setObjectName(QStringLiteral("title"));
        texts->addWidget(m_title);
        // The loop variable is a reference to the pointer, so the assignment fills the member
        // array and not a local copy.
        for (QLabel *&line : m_lines) {
            line = makeLabel(QString(), 12, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(line);
        }
        m_note = makeNote(QStringLiteral("setupNote"), QColor(0xD3, 0x2F, 0x2F));
        // Not a failure: in the muted colour of the card's other notes.
        m_settingUpNote = makeNote(QStringLiteral("settingUpNote"), ui::ThemeRole::OnSurfaceMuted);
        // Its wording is fixed, so setSetup() only switches its visibility. It sits in the text
        // column, unlike the two message notes, which span the card under the row.
        m_driverNote =
            makeLabel(QStringLiteral("Needs its maker's driver: set it up in the system's printer settings."), 12,
                      QFont::DemiBold, ui::ThemeRole::OnSurfaceMuted);
        m_driverNote->setObjectName(QStringLiteral("driverNote"));
        m_driverNote->setWordWrap(true);
        m_driverNote->hide();
        texts->addWidget(m_driverNote);
        row->addLayout(texts, 1);
        // Creates the widgets that setSetup() shows and hides, so it has to run before the first
        // setSetup() call. Calling it here places them between the texts and the copy button.
        buildSetupControls(row);
        m_copy = new CopyButton;
        row->addWidget(m_copy, 0, Qt::AlignVCenter);
        outer->addWidget(m_note);
        outer->addWidget(m_settingUpNote);
    }

    QAbstractButton *copyButton() const { return m_copy; }
    QAbstractButton *addButton() const { return m_add; }
    QAbstractButton *checkHealthButton() const { return m_checkHealth; }

    // Shows where setting the printer up stands; `offered`: the list can add
    // printers at all.
    void setSetup(const CardSetup &setup, bool offered)
    {
        // Depends on m_printer as well as on its arguments, so setPrinter() has to come first for
        // a new or changed printer.
        m_setup = setup;
        const bool network = offered && m_printer.service;
        // The service is dereferenced only when `network` has established that there is one; the
        // order of the operands matters.
        const bool driverless = network && isDriverless(*m_printer.service);
        const bool added = setup.kind == CardSetup::Kind::Added;
        const bool adding = setup.kind == CardSetup::Kind::Adding;
        const bool settingUp = setup.kind == CardSetup::Kind::SettingUp;
        // Unknown and Failed both leave "Add" visible, so a failed attempt can be repeated. For a
        // driverless printer, Failed gives "Add" plus the red message, Adding gives just the busy
        // bar, and SettingUp gives "Being set up" plus the muted message.
        ui::setShown(m_add, driverless && !added && !adding && !settingUp);
        // Without "Add", a printer the list could set up says why not.
        ui::setShown(m_driverNote, network && !driverless && !added);
        ui::setShown(m_busy, adding);
        ui::setShown(m_added, added);
        ui::setShown(m_settingUp, settingUp);
        ui::setShown(m_checkHealth, offered && added);
        if (added)
            ui::setPlainToolTip(m_added, QStringLiteral("Set up as %1").arg(setup.queue));
        // Any state but Failed passes an empty text, which clears and hides the message of an
        // earlier attempt.
        showNote(m_note, setup.kind == CardSetup::Kind::Failed ? setup.message : QString());
        showNote(m_settingUpNote, settingUp ? setup.message : QString());
    }
    const CardSetup &setup() const { return m_setup; }
    const DiscoveredPrinter &printer() const { return m_printer; }

    void setPrinter(const DiscoveredPrinter &printer)
    {
        // The card keeps its own copy: click handlers read it when the click comes, and
        // setPrinters() compares it with the new list to find the cards that need refreshing.
        m_printer = printer;
        const auto [brand, modelNumber] = splitBrandAndModel(printer);
        qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] CARD | widget.name=" + q(printer.name)
                + " widget.model=" + q(printer.model) + " => brand=" + q(brand) + " modelNo=" + q(modelNumber);
        m_icon->setNetwork(printer.connections.contains(QStringLiteral("Network")));
        m_title->setFullText(cardTitle(printer));
        QStringList lines;
        if (!brand.isEmpty())
            lines << QStringLiteral("Brand: ") + brand;
        // This line is present for every printer, whereas brand, IP and address are added only
        // when known.
        lines << QStringLiteral("Connection: ") + printer.connections.join(QStringLiteral(", "));
        if (printer.ip)
            lines << QStringLiteral("IP: ") + *printer.ip;
        if (!printer.address.isEmpty())
            lines << QStringLiteral("Address: %1 (port %2)").arg(printer.address).arg(printer.port);
        // Labels are reused, not rebuilt. value() gives an empty string past the end, so leftover
        // labels are cleared and hidden: a printer with only a connection fills label 0 and hides
        // labels 1 to 3.
        for (int i = 0; i < kLines; ++i) {
            m_lines[i]->setText(lines.value(i));
            m_lines[i]->setVisible(i < lines.size());
        }
    }

private:
    // The label has no parent until the caller puts it in a layout. The explicit hide() makes it
    // stay hidden when the card around it is shown.
    static QLabel *makeNote(const QString &name, ui::TextColour colour)
    {
        QLabel *note = makeLabel(QString(), 12, QFont::DemiBold, colour);
        note->setObjectName(name);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        note->hide();
        return note;
    }

    // Shown with `text`, hidden without one.
    void showNote(QLabel *note, const QString &text)
    {
        // The text is set first because heightForWidth() measures the current one. The 28 pixels
        // are the outer layout's side margins, 16 and 12: a card 500 wide measures the note at
        // 472, while one 150 wide uses the floor of 200.
        note->setText(text);
        // Its lines at the card's width, so the card grows to hold them.
        note->setMinimumHeight(text.isEmpty() ? 0 : note->heightForWidth(qMax(width() - 28, 200)));
        ui::setShown(note, !text.isEmpty());
    }

    void buildSetupControls(QHBoxLayout *row)
    {
        m_busy = new QWidget;
        auto *busyRow = new QHBoxLayout(m_busy);
        busyRow->setContentsMargins(0, 0, 0, 0);
        busyRow->setSpacing(6);
        auto *bar = new QProgressBar;
        bar->setRange(0, 0); // the scheduler gives no progress, only an end
        bar->setTextVisible(false);
        bar->setFixedSize(56, 6);
        busyRow->addWidget(bar);
        busyRow->addWidget(makeLabel(QStringLiteral("Adding..."), 12, QFont::DemiBold, ui::ThemeRole::OnSurfaceMuted));
        m_busy->setObjectName(QStringLiteral("addingIndicator"));
        m_add = new ui::GradientButton(QStringLiteral("Add"));
        m_add->setObjectName(QStringLiteral("addButton"));
        m_add->setTextPixelSize(13);
        m_add->setToolTip(QStringLiteral("Set up this printer (driverless, no driver needed)"));
        m_add->setAccessibleName(QStringLiteral("Add printer"));
        m_added = makeLabel(QStringLiteral("Added"), 13, QFont::Bold, QColor(0x2E, 0x7D, 0x32));
        m_added->setObjectName(QStringLiteral("addedLabel"));
        m_settingUp = makeLabel(QStringLiteral("Being set up"), 13, QFont::DemiBold, ui::ThemeRole::OnSurfaceMuted);
        m_settingUp->setObjectName(QStringLiteral("settingUpLabel"));
        m_checkHealth = new ui::GradientButton(QStringLiteral("Check health"));
        m_checkHealth->setObjectName(QStringLiteral("checkHealthButton"));
        m_checkHealth->setTextPixelSize(13);
        m_checkHealth->setToolTip(QStringLiteral("Run the health check on this printer"));
        m_checkHealth->setAccessibleName(QStringLiteral("Check health"));
        // The casts give the braced list a single element type, without which the loop would not
        // compile. Each control starts explicitly hidden, so a card shows none of them before
        // setSetup() has decided.
        for (QWidget *control : {m_busy, static_cast<QWidget *>(m_add), static_cast<QWidget *>(m_added),
                                 static_cast<QWidget *>(m_settingUp), static_cast<QWidget *>(m_checkHealth)}) {
            control->hide();
            row->addWidget(control, 0, Qt::AlignVCenter);
        }
    }

    // The most setPrinter() can produce: brand, connection, IP and address. A further kind of line
    // needs a higher value here, since the fill loop stops at this count and would drop it.
    static constexpr int kLines = 4;
    DiscoveredPrinter m_printer;
    // Kept so that setSetupStates() can skip cards whose state is unchanged, and so that a "Check
    // health" click knows the queue.
    CardSetup m_setup;
    QWidget *m_busy = nullptr;
    ui::GradientButton *m_add = nullptr;
    QLabel *m_added = nullptr;
    QLabel *m_settingUp = nullptr;
    ui::GradientButton *m_checkHealth = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_settingUpNote = nullptr;
    QLabel *m_driverNote = nullptr;
    PrinterIcon *m_icon;
    ui::ElidedLabel *m_title;
    QLabel *m_lines[kLines];
    CopyButton *m_copy;
};

PrinterList::PrinterList(std::function<void(const QString &)> onCopy, QWidget *parent)
    : QWidget(parent), m_onCopy(std::move(onCopy))
{
    setObjectName(QStringLiteral("printerList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    // Apart from "All", these values are compared with the entries of a printer's connections, so
    // they must be spelled exactly as those are.
    for (const QString &value : {QStringLiteral("All"), QStringLiteral("Network"), QStringLiteral("Bluetooth")}) {
        auto *pill = new Pill(value);
        pill->setChecked(value == _filter);
        connect(pill, &QAbstractButton::clicked, this, [this, value] { setFilter(value); });
        filters->addWidget(pill);
        m_pills << pill;
    }
    filters->addStretch(1);
    m_count = makeLabel(QString(), 13, QFont::DemiBold, Qt::white);
    m_count->setObjectName(QStringLiteral("count"));
    filters->addWidget(m_count);
    column->addLayout(filters);
    m_bluetoothNote = makeLabel(QString(), 13, QFont::Normal, QColor(255, 255, 255, 220));
    m_bluetoothNote->setObjectName(QStringLiteral("bluetoothNote"));
    m_bluetoothNote->setWordWrap(true);
    m_bluetoothNote->hide();
    column->addWidget(m_bluetoothNote);
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setSpacing(10);
    column->addLayout(m_cardsLayout);
    column->addStretch(1);
    // Fires once on the next pass of the event loop, and addPendingCards() starts it again while
    // cards are missing. Starting it while it is already pending only restarts it, so a burst of
    // setPrinters() calls does not queue several batches.
    m_addingCards.setSingleShot(true);
    m_addingCards.setInterval(0);
    connect(&m_addingCards, &QTimer::timeout, this, &PrinterList::addPendingCards);
    updateCount();
}

void PrinterList::setPrinters(const QList<DiscoveredPrinter> &printers)
{
    // Printers are only ever appended or merged in place (and all cleared for
    // a new scan): cards of merged printers are updated in place, cards past
    // the end dropped, and cards for new printers made a few per turn of the
    // event loop. Rebuilding every card on each change made a busy network
    // cost work quadratic in its printers on the UI thread, and a burst of
    // announcements stalled it for as long as their cards took to build.
    while (m_cards.size() > printers.size())
        delete m_cards.takeLast();
    // The loop above has left no more cards than printers, so both indexes are in range. The
    // comparison uses the card's own copy, and equal printers are not touched.
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards[i]->printer() != printers[i])
            showPrinter(m_cards[i], printers[i]);
    m_printers = printers;
    // Only missing cards need the timer. The count below comes from the stored printers, so it is
    // right at once: ten new printers read "10 found" before their cards exist.
    if (m_cards.size() < m_printers.size())
        m_addingCards.start();
    updateCount();
}

void PrinterList::addPendingCards()
{
    // Ten missing cards arrive as 4, 4 and 2 over three turns. The sizes are checked afresh each
    // time, so if the list has shrunk since the timer was started, nothing is added.
    for (int added = 0; added < kNewCardsPerTurn && m_cards.size() < m_printers.size(); ++added) {
        // The first printer without a card sits at the index equal to the number of cards. It has
        // to be fetched before addCard(), which raises that number.
        const DiscoveredPrinter &printer = m_printers[m_cards.size()];
        showPrinter(addCard(), printer);
    }
    if (m_cards.size() < m_printers.size())
        m_addingCards.start();
}

void PrinterList::showPrinter(PrinterCard *card, const DiscoveredPrinter &printer)
{
    // The order matters: setSetup() reads the printer stored by setPrinter(). The card is already
    // in the list's layout by now, so showing it does not open a window of its own.
    card->setPrinter(printer);
    card->setSetup(m_setupStates.value(setupKey(printer)), bool(m_onAdd));
    card->setVisible(matchesFilter(printer));
}

QString PrinterList::setupKey(const DiscoveredPrinter &printer)
{
    // The hash given to setSetupStates() must be filled with this same key. A state stored under
    // another key is not found, and the card then gets a default CardSetup, whose kind is Unknown.
    return normalizeKey(printer.name, printer.ip);
}

void PrinterList::setSetupActions(std::function<void(const DiscoveredPrinter &)> onAdd,
                                  std::function<void(const QString &)> onCheckHealth)
{
    m_onAdd = std::move(onAdd);
    m_onCheckHealth = std::move(onCheckHealth);
    // Existing cards are refreshed because an empty `onAdd` turns their set-up controls off and a
    // filled one turns them on. Cards made later read m_onAdd in showPrinter().
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setSetup(m_setupStates.value(setupKey(m_printers[i])), bool(m_onAdd));
}

void PrinterList::setSetupStates(const QHash<QString, CardSetup> &states)
{
    m_setupStates = states;
    // Runs over the cards, not the printers, since some printers may still wait for theirs;
    // showPrinter() looks their state up when the card is made.
    for (int i = 0; i < m_cards.size(); ++i) {
        const CardSetup setup = m_setupStates.value(setupKey(m_printers[i]));
        if (!(m_cards[i]->setup() == setup))
            m_cards[i]->setSetup(setup, bool(m_onAdd));
    }
}

void PrinterList::setFilter(const QString &filter)
{
    // Done before the early return on purpose. The pills are checkable, so clicking the selected
    // one unchecks it; this loop checks it again even though the filter stays the same.
    for (QWidget *pill : std::as_const(m_pills))
        static_cast<QAbstractButton *>(pill)->setChecked(pill->objectName() == QStringLiteral("pill_") + filter);
    if (filter == _filter)
        return;
    qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] Filter changed: " + _filter + " -> " + filter;
    _filter = filter;
    // Covers the cards built so far. Those still pending are matched against the new filter in
    // showPrinter().
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setVisible(matchesFilter(m_printers[i]));
    updateCount();
    updateBluetoothNote();
}

void PrinterList::setBluetoothNote(const QString &note)
{
    m_bluetoothNote->setText(note);
    updateBluetoothNote();
}

void PrinterList::updateBluetoothNote()
{
    // The text is kept while another filter is active, so switching back to Bluetooth brings the
    // note back without a new setBluetoothNote() call.
    ui::setShown(m_bluetoothNote, _filter == QLatin1String("Bluetooth") && !m_bluetoothNote->text().isEmpty());
}

bool PrinterList::matchesFilter(const DiscoveredPrinter &printer) const
{
    // A printer with both connections passes under all three filters, so the counts of Network and
    // Bluetooth can add up to more than that of All.
    return _filter == QLatin1String("All") || printer.connections.contains(_filter);
}

QList<QWidget *> PrinterList::cards() const
{
    QList<QWidget *> shown;
    // Asks the filter and not isVisible(), which would be false for every card while the list
    // itself is off screen. While cards are pending the result can be shorter than shownCount().
    for (int i = 0; i < m_cards.size(); ++i)
        if (matchesFilter(m_printers[i]))
            shown << m_cards[i];
    return shown;
}

int PrinterList::shownCount() const
{
    return int(std::count_if(m_printers.cbegin(), m_printers.cend(),
                             [this](const DiscoveredPrinter &printer) { return matchesFilter(printer); }));
}

void PrinterList::updateCount()
{
    m_count->setText(QString::number(shownCount()) + QStringLiteral(" found"));
}

PrinterCard *PrinterList::addCard()
{
    // The handlers below capture the card itself. That is sound because Qt drops a connection when
    // its sender is destroyed, and the senders are the card's own buttons.
    auto *card = new PrinterCard;
    connect(card->copyButton(), &QAbstractButton::clicked, this, [this, card] {
        // Read at the time of the click, so a printer merged since the card was made is copied
        // with its current data.
        const DiscoveredPrinter &copied = card->printer();
        const auto [brandText, modelNumberText] = splitBrandAndModel(copied);
        _logPrinter(copied);
        const QString value = copyValue(copied);
        qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] COPY_MODEL value=" + q(value) + " (brand=" + q(brandText)
                + " modelNo=" + q(modelNumberText) + ")";
        if (m_onCopy)
            m_onCopy(value);
    });
    // The callback receives a reference to the card's own copy. setPrinter() overwrites that copy
    // and setPrinters() may delete the card, so code that works on after returning needs its own
    // copy.
    connect(card->addButton(), &QAbstractButton::clicked, this, [this, card] {
        if (m_onAdd)
            m_onAdd(card->printer());
    });
    // The button is visible only in the Added state, in which `queue` names the queue that prints
    // to this printer.
    connect(card->checkHealthButton(), &QAbstractButton::clicked, this, [this, card] {
        if (m_onCheckHealth)
            m_onCheckHealth(card->setup().queue);
    });
    // The layout makes the card a child of the list, which then owns it. Appending to both the
    // layout and m_cards keeps the screen order equal to the printer order.
    m_cardsLayout->addWidget(card);
    m_cards << card;
    return card;
}

void PrinterList::_logPrinter(const DiscoveredPrinter &printer)
{
    const auto [brand, modelNumber] = splitBrandAndModel(printer);
    // A printer without an IP is logged with a dash, so the field is never blank.
    qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] COPY_MODEL | name=" + q(printer.name) + " brand=" + q(brand)
            + " modelNo=" + q(modelNumber) + " rawModel=" + q(printer.model) + " connections="
            + printer.connections.join(QLatin1Char(',')) + " ip=" + printer.ip.value_or(QStringLiteral("-"));
}

} // namespace quillmark

#pragma once

#include "discovery/discovered_printer.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quillmark {

class PrinterCard;

// Where setting up a card's printer stands.
struct CardSetup {
    // SettingUp: the print system was still setting the queue up when the
    // add's wait ran out; it may finish by itself, so no second add is offered.
    enum class Kind { Unknown, Adding, Added, Failed, SettingUp };
    Kind kind = Kind::Unknown;
    QString queue;   // added: the queue that prints to it; setting up: the queue being set up
    QString message; // failed or setting up: what the print system said
    bool operator==(const CardSetup &) const = default;
};

// The scan's printers with a connection filter (All, Network, Bluetooth), one
// card each with brand, model number, connection and address, and a button
// that copies the model number (a printer without a model shows and copies
// its announced name). A driverless network printer's card also offers "Add"
// (or, once it has a queue, "Added" and "Check health"); another network
// printer's card says it needs its maker's driver.
class PrinterList : public QWidget {
    Q_OBJECT
public:
    explicit PrinterList(std::function<void(const QString &)> onCopy, QWidget *parent = nullptr);

    void setPrinters(const QList<DiscoveredPrinter> &printers);
    // What "Add" and "Check health" call; without them cards offer neither.
    void setSetupActions(std::function<void(const DiscoveredPrinter &)> onAdd,
                         std::function<void(const QString &queue)> onCheckHealth);
    // The set-up state of the printers, by setupKey().
    void setSetupStates(const QHash<QString, CardSetup> &states);
    static QString setupKey(const DiscoveredPrinter &printer);
    // Why the list may hold no Bluetooth printers, shown under the Bluetooth
    // filter; empty: nothing to say.
    void setBluetoothNote(const QString &note);
    QString filter() const { return _filter; }
    void setFilter(const QString &filter);
    // How many printers the filter shows.
    int shownCount() const;
    // The cards of the printers the filter shows, in list order (cards for
    // new printers appear a few per turn of the event loop).
    QList<QWidget *> cards() const;

private:
    static constexpr int kNewCardsPerTurn = 4;

    bool matchesFilter(const DiscoveredPrinter &printer) const;
    PrinterCard *addCard();
    void addPendingCards();
    void showPrinter(PrinterCard *card, const DiscoveredPrinter &printer);
    void updateCount();
    void updateBluetoothNote();
    static void _logPrinter(const DiscoveredPrinter &printer);

    std::function<void(const QString &)> m_onCopy;
    std::function<void(const DiscoveredPrinter &)> m_onAdd;
    std::function<void(const QString &)> m_onCheckHealth;
    QHash<QString, CardSetup> m_setupStates;
    QList<DiscoveredPrinter> m_printers;
    QString _filter = QStringLiteral("All");
    QList<QWidget *> m_pills;
    QLabel *m_count;
    QLabel *m_bluetoothNote;
    QVBoxLayout *m_cardsLayout;
    QList<PrinterCard *> m_cards; // one per printer, hidden when filtered out
    QTimer m_addingCards;         // adds the next few cards on the next turn
};

} // namespace quillmark

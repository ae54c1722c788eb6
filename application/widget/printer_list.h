#pragma once

#include "discovery/discovered_printer.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace quillmark {

class PrinterCard;

// The scan's printers with a connection filter (All, Network, Bluetooth), one
// card each with brand, model number, connection and address, and a button
// that copies the model number.
class PrinterList : public QWidget {
    Q_OBJECT
public:
    explicit PrinterList(std::function<void(const QString &)> onCopy, QWidget *parent = nullptr);

    void setPrinters(const QList<DiscoveredPrinter> &printers);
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
    static void _logPrinter(const DiscoveredPrinter &printer);

    std::function<void(const QString &)> m_onCopy;
    QList<DiscoveredPrinter> m_printers;
    QString _filter = QStringLiteral("All");
    QList<QWidget *> m_pills;
    QLabel *m_count;
    QVBoxLayout *m_cardsLayout;
    QList<PrinterCard *> m_cards; // one per printer, hidden when filtered out
    QTimer m_addingCards;         // adds the next few cards on the next turn
};

} // namespace quillmark

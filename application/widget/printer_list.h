#pragma once

#include "discovery/discovered_printer.h"

#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace quillmark {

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
    int shownCount() const;
    QList<QWidget *> cards() const { return m_cards; }

private:
    void rebuild();
    QWidget *card(const DiscoveredPrinter &printer);
    static void _logPrinter(const DiscoveredPrinter &printer);

    std::function<void(const QString &)> m_onCopy;
    QList<DiscoveredPrinter> m_printers;
    QString _filter = QStringLiteral("All");
    QList<QWidget *> m_pills;
    QLabel *m_count;
    QVBoxLayout *m_cardsLayout;
    QList<QWidget *> m_cards;
};

} // namespace quillmark

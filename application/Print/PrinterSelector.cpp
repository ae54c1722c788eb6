/*
 * Fills a labelled drop-down from a list of printers and reports a choice as the full record. The
 * drop-down carries list positions, which are looked up in the copy kept by the last setPrinters()
 * call.
 */
#include "Print/PrinterSelector.h"

#include "Print/PrintingWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillmark {

PrinterSelector::PrinterSelector(QColor labelColour, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("printerSelector"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_label = ui::plainLabel(QStringLiteral("Printer:"), 16, QFont::Medium, labelColour, this);
    row->addWidget(m_label);
    m_select = new NeuSelect(QStringLiteral("Select a printer"), this);
    row->addWidget(m_select, 1);
    connect(m_select, &NeuSelect::valueChosen, this, [this](const QVariant &value) {
        const int index = value.toInt();
        // A position outside the present list reports nothing.
        if (index >= 0 && index < m_printers.size())
            Q_EMIT printerSelected(m_printers[index]);
    });
}

void PrinterSelector::setPrinters(const QList<Printer> &printers, const std::optional<Printer> &selected)
{
    // Each entry's value is the printer's place in the list.
    m_printers = printers;
    QList<NeuSelect::Entry> entries;
    int selectedIndex = -1;
    for (int i = 0; i < printers.size(); ++i) {
        entries.append({i, printers[i].name});
        // The first of several equal records wins. A selected printer that is not in the list
        // leaves -1, and the empty QVariant then clears the choice.
        if (selected && printers[i] == *selected && selectedIndex < 0)
            selectedIndex = i;
    }
    m_select->setEntries(entries);
    m_select->setValue(selectedIndex >= 0 ? QVariant(selectedIndex) : QVariant());
}

} // namespace quillmark

#pragma once

#include "platform/printing/print_records.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace quillmark {

class NeuSelect;

// "Printer:" and a drop-down of the printers by name, its hint "Select a
// printer" while none is selected. Choosing one reports its record.
class PrinterSelector : public QWidget {
    Q_OBJECT
public:
    explicit PrinterSelector(QColor labelColour, QWidget *parent = nullptr);

    void setPrinters(const QList<Printer> &printers, const std::optional<Printer> &selected);
    NeuSelect *select() const { return m_select; }
    QLabel *label() const { return m_label; }

Q_SIGNALS:
    void printerSelected(const quillmark::Printer &printer);

private:
    QList<Printer> m_printers;
    QLabel *m_label;
    NeuSelect *m_select;
};

} // namespace quillmark

#pragma once

#include "platform/printing/print_records.h"

#include <QDialog>

class QLabel;
class QScrollArea;

namespace quillmark {

// A dialog over a dimmed window listing a printer's capabilities: paper
// sizes, paper sources, media types and resolutions, on a card of the light
// or dark theme as the application is. "Close" or a click outside the panel
// closes it.
class CapabilitiesDialog : public QDialog {
    Q_OBJECT
public:
    CapabilitiesDialog(const QString &printerName, const PrinterCapabilities &capabilities, QWidget *parent);

    QLabel *titleLabel() const { return m_title; }
    QWidget *panel() const { return m_panel; }
    QWidget *list() const { return m_list; }
    // The texts of the list, top to bottom (section titles and rows).
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fillList(const PrinterCapabilities &capabilities);
    void coverWindow();

    QWidget *m_panel;
    QLabel *m_title;
    QWidget *m_list;
};

// A small modal panel with a spinner, shown while the print system is asked
// something; a click outside or Escape does not close it.
class ProgressPanel : public QDialog {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget *parent);

protected:
    void reject() override {}
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillmark

#pragma once

#include "Print/PrintingWidget.h"
#include "platform/printing/print_options.h"
#include "platform/printing/print_records.h"

#include <QCoro/QCoroTask>
#include <QMap>

namespace quillmark {

class PrintingService;

// A printer's properties as the print system lets a user set them: one
// drop-down per option, showing the value in effect. "Save" accepts, "Cancel"
// or Escape rejects; the caller keeps the changes as the user's defaults.
class PrinterOptionsDialog : public NeuPanelDialog {
    Q_OBJECT
public:
    PrinterOptionsDialog(const QString &printer, const QList<PrinterOption> &options, QWidget *parent = nullptr);

    // The options the user set to another value, with their new values.
    QList<JobAttribute> changes() const;
    NeuSelect *select(const QString &option) const { return m_selects.value(option); }
    NeuButton *saveButton() const { return m_save; }
    NeuButton *cancelButton() const { return m_cancel; }

private:
    QList<PrinterOption> m_options;
    QMap<QString, NeuSelect *> m_selects;
    NeuButton *m_save;
    NeuButton *m_cancel;
};

enum class PropertiesResult { changed, cancelled, failed };

// A printer's properties: the service's options for it in the dialog over
// `parent`, and what the user changed kept as their defaults.
QCoro::Task<PropertiesResult> openPrinterProperties(PrintingService &service, QString printer, QWidget *parent);

} // namespace quillmark

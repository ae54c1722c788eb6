/*
 * Turns a list of printer options into a form and carries the user's edits back to the printing
 * service. openPrinterProperties runs it as one coroutine: fetch the options, show the dialog,
 * wait for its result, collect the differences and save them. The dialog keeps its own copy of the
 * options, so a difference is measured against the values fetched before it opened. A
 * std::exception on the way is logged and becomes PropertiesResult::failed.
 */
#include "Print/printer_options_dialog.h"

#include "base/logging.h"
#include "platform/printing/printing_service.h"
#include "ui/dialog_result.h"
#include "ui/fonts.h"
#include "ui/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quillmark {

using ui::plainLabel;

PrinterOptionsDialog::PrinterOptionsDialog(const QString &printer, const QList<PrinterOption> &options, QWidget *parent)
    : NeuPanelDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("printerOptionsDialog"));
    setWindowTitle(QStringLiteral("Printer Properties"));
    setMinimumWidth(420);
    content()->addWidget(
        plainLabel(QStringLiteral("Printer Properties"), 20, QFont::Bold, QColor::fromRgba(ui::neu::accent), this));
    QLabel *name = plainLabel(printer, 14, QFont::Normal, QColor::fromRgba(ui::neu::hint), this);
    name->setObjectName(QStringLiteral("printerName"));
    content()->addWidget(name);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    for (const PrinterOption &option : options) {
        auto *select = new NeuSelect(option.label, this);
        select->setObjectName(option.name);
        QList<NeuSelect::Entry> entries;
        for (const MediaChoice &choice : option.choices)
            entries.append({choice.id, choice.name});
        select->setEntries(entries);
        select->setValue(option.current);
        // An empty QGridLayout already reports one row, so the options land in rows 1, 2, 3 and so
        // on, and row 0 stays empty.
        const int row = grid->rowCount();
        grid->addWidget(plainLabel(option.label, 13, QFont::DemiBold, QColor::fromRgba(ui::neu::accent), this), row, 0);
        grid->addWidget(select, row, 1);
        // changes() finds the box again by this key, so option names must be unique within the
        // list: a repeated name would replace the earlier box here.
        m_selects.insert(option.name, select);
    }
    grid->setColumnStretch(1, 1);
    content()->addLayout(grid);
    if (options.isEmpty())
        content()->addWidget(plainLabel(QStringLiteral("This printer has no options to choose."), 14, QFont::Normal,
                                        QColor::fromRgba(ui::neu::hint), this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new NeuButton(
        QStringLiteral("Cancel"), 0, NeuButton::Variant::outline, [this] { reject(); }, this);
    m_save = new NeuButton(
        QStringLiteral("Save"), ui::icons::check, NeuButton::Variant::primary, [this] { accept(); }, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    content()->addSpacing(6);
    content()->addLayout(buttons);
}

QList<JobAttribute> PrinterOptionsDialog::changes() const
{
    QList<JobAttribute> changed;
    for (const PrinterOption &option : m_options) {
        // The lookup relies on the constructor having inserted a box for each of these same
        // options. An invalid value counts as no change, and so does picking the current value
        // again.
        const QVariant chosen = m_selects.value(option.name)->value();
        if (chosen.isValid() && chosen.toString() != option.current)
            changed.append({option.name, chosen.toString()});
    }
    return changed;
}

QCoro::Task<PropertiesResult> openPrinterProperties(PrintingService &service, QString printer, QWidget *parent)
{
    try {
        const QList<PrinterOption> options = co_await service.printerOptions(printer);
        // The parent can destroy the dialog while the coroutine is suspended. The QPointer then
        // reads null, which the code after the wait checks before each use.
        QPointer<PrinterOptionsDialog> dialog = new PrinterOptionsDialog(printer, options, parent);
        dialog->open();
        QCoro::Task<std::optional<int>> finishing = ui::dialogResult(dialog.data());
        // A wait that ends without a result counts as Cancel.
        const int result = (co_await finishing).value_or(QDialog::Rejected);
        const QList<JobAttribute> changes = dialog ? dialog->changes() : QList<JobAttribute>();
        if (dialog)
            dialog->deleteLater();
        if (result != QDialog::Accepted)
            co_return PropertiesResult::cancelled;
        // Accepting with nothing altered skips the service call but still ends as changed, with 0
        // in the log.
        if (!changes.isEmpty())
            co_await service.savePrinterDefaults(printer, changes);
        qCInfo(lcPrinting) << "defaults of" << printer << "saved:" << changes.size() << "changed";
        co_return PropertiesResult::changed;
    } catch (const std::exception &error) {
        qCWarning(lcPrinting) << "printer properties of" << printer << "failed:" << error.what();
        co_return PropertiesResult::failed;
    }
}

} // namespace quillmark

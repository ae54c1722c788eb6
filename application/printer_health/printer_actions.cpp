/*
 * Runs the queue actions offered on the health page and builds the row of buttons that starts
 * them. Each action is guarded by one busy flag, reports through `setState`, and the panel redraws
 * itself from the `changed` signal that follows. Resuming and cancelling are coroutines that end
 * in `finishWith`, which shows the outcome and, after a success, starts a new health check.
 * Because the event loop runs during each wait, the object may be destroyed meanwhile, so the
 * coroutines test a QPointer to it before touching members again.
 */
#include "printer_health/printer_actions.h"

#include "Print/confirm_dialog.h"
#include "Print/print_status_dialog.h"
#include "base/logging.h"
#include "platform/printing/printer_admin.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "ui/colors.h"
#include "ui/dialog_result.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmark {

PrinterActions::PrinterActions(PrinterAdmin &admin, PrinterHealthViewModel &model, PrintingService *printing,
                               QObject *parent)
    : QObject(parent), m_admin(admin), m_model(model), m_printing(printing)
{
    connect(&m_model, &PrinterHealthViewModel::resultsCleared, this, &PrinterActions::forgetAnswer);
}

// Clearing keeps `m_busy` as it is, since an action may still be under way when another run drops
// the results; only the text and the failed mark go.
void PrinterActions::forgetAnswer()
{
    if (m_startingOwnCheck || m_message.isEmpty())
        return;
    setState(m_busy, QString());
}

// The three values change together before the signal goes out, so a listener reading them back
// sees one consistent state. Leaving out `failed` resets it, which is how a new message drops the
// red of an earlier failure.
void PrinterActions::setState(bool busy, const QString &message, bool failed)
{
    m_busy = busy;
    m_message = message;
    m_failed = failed;
    Q_EMIT changed();
}

QCoro::Task<> PrinterActions::finishWith(QString queue, AdminOutcome outcome)
{
    setState(false, outcome.message, !outcome.ok());
    // When a check is already running no second one is started, and the answer just set stays
    // until the results are next cleared.
    if (!outcome.ok() || m_model.isRunning())
        co_return;
    // The check starts (and drops the results before it) within this call.
    m_startingOwnCheck = true;
    QCoro::Task<> checking = m_model.runHealthCheck(queue);
    // Lowered before the wait, not after it: the flag covers only the clearing done by the call
    // above. A run started by someone else while this one is awaited must still remove the answer.
    m_startingOwnCheck = false;
    co_await checking;
}

QCoro::Task<> PrinterActions::resume(QString queue)
{
    if (m_busy)
        co_return;
    const QPointer<PrinterActions> self(this);
    try {
        // Busy is set before the first wait, so a second click returns at the guard above. Each
        // way out while the object lives has to clear it again, or the buttons stay disabled.
        setState(true, QStringLiteral("Resuming %1...").arg(queue));
        const AdminOutcome outcome = co_await m_admin.resumePrinter(queue);
        if (!self)
            co_return;
        QCoro::Task<> finishing = finishWith(queue, outcome);
        // Awaited inside the try block, so an exception from the follow-up check also ends up as a
        // message in the catch below.
        co_await finishing;
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "resuming" << queue << "failed:" << error.what();
        if (self)
            setState(false, QString::fromUtf8(error.what()), true);
    }
}

// Goes through count, question and cancellation as one busy stretch, so no other action can start
// while the dialog is open. An empty queue, a failed count or a refusal ends it early without a
// new check, because nothing changed.
QCoro::Task<> PrinterActions::cancelStuckJobs(QString queue, QWidget *dialogParent)
{
    if (m_busy)
        co_return;
    const QPointer<PrinterActions> self(this);
    try {
        setState(true, QStringLiteral("Counting the jobs on %1...").arg(queue));
        const AdminOutcome pending = co_await m_admin.pendingJobs(queue);
        if (!self)
            co_return;
        if (!pending.ok()) {
            setState(false, pending.message, true);
            co_return;
        }
        if (pending.count == 0) {
            setState(false, QStringLiteral("%1 has no unfinished jobs.").arg(queue));
            co_return;
        }
        // The user agrees first, knowing how many jobs go: cancelled jobs
        // cannot be brought back.
        const QString question = pending.count == 1
            ? QStringLiteral("Cancel the 1 unfinished job on %1?").arg(queue)
            : QStringLiteral("Cancel the %1 unfinished jobs on %2?").arg(pending.count).arg(queue);
        auto *box = new ConfirmDialog(QStringLiteral("Cancel stuck jobs"), question, QStringLiteral("Cancel jobs"),
                                      QStringLiteral("Keep them"), dialogParent);
        box->setObjectName(QStringLiteral("cancelJobsConfirmation"));
        box->agreeButton()->setObjectName(QStringLiteral("confirmCancel"));
        box->refuseButton()->setObjectName(QStringLiteral("keepJobs"));
        const QPointer<ConfirmDialog> guard(box);
        box->open();
        QCoro::Task<std::optional<int>> answering = ui::dialogResult(box);
        // An empty result counts as a refusal, just like a result code other than Accepted.
        const std::optional<int> result = co_await answering;
        // Deleted here once read (or with its parent).
        const bool agreed = result && *result == QDialog::Accepted;
        // The parent may have destroyed the dialog during the wait, so the guard decides whether
        // there is anything left to delete. This comes before the test of `self`, so the dialog is
        // released even when the actions object is gone.
        if (guard)
            box->deleteLater();
        if (!self)
            co_return;
        if (!agreed) {
            setState(false, QStringLiteral("No jobs were canceled."));
            co_return;
        }
        setState(true, QStringLiteral("Cancelling the jobs on %1...").arg(queue));
        // Passes the ids gathered by the count, so the request names the jobs the user was asked
        // about and not ones that arrived while the dialog was open.
        const AdminOutcome outcome = co_await m_admin.cancelJobs(queue, pending.jobIds);
        if (!self)
            co_return;
        QCoro::Task<> finishing = finishWith(queue, outcome);
        co_await finishing;
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "cancelling the jobs of" << queue << "failed:" << error.what();
        if (self)
            setState(false, QString::fromUtf8(error.what()), true);
    }
}

void PrinterActions::printTestPage(const QString &queue, QWidget *dialogParent)
{
    if (!m_printing || m_busy)
        return;
    std::unique_ptr<PrintJobStream> stream = m_admin.printTestPageAndTrack(queue);
    if (!stream) {
        setState(false, QStringLiteral("The test page could not be sent."), true);
        return;
    }
    setState(false, QStringLiteral("Test page sent to %1.").arg(queue));
    const QPointer<PrinterActions> self(this);
    // The dialog can outlive this object, hence the QPointer in the capture instead of a bare
    // `this`.
    auto notify = [self](const QString &message, bool isError) {
        if (self)
            self->setState(false, message, isError);
    };
    // The stream sends the page when the dialog starts listening.
    auto *dialog = new PrintStatusDialog(std::move(stream), queue, notify, *m_printing, &m_admin, dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Returns a panel without a parent, so the caller has to place it in a layout or delete it.
// `actions` is held by reference and must outlive the panel's use.
QWidget *buildPrinterActionsPanel(PrinterActions &actions, const QString &queue, const QueueActions &offered)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("printerActions"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto button = [&row](const QString &text, char16_t icon, const QString &name) {
        auto *b = new ui::GradientButton(text, icon);
        b->setObjectName(name);
        b->setAccessibleName(text);
        b->setTextPixelSize(12, 700);
        row->addWidget(b);
        return b;
    };
    QList<ui::GradientButton *> buttons;
    if (offered.resume) {
        auto *resume = button(QStringLiteral("Resume printer"), ui::icons::playArrow, QStringLiteral("resumePrinter"));
        resume->setToolTip(QStringLiteral("Let the queue accept and print jobs again, then check again"));
        QObject::connect(resume, &QAbstractButton::clicked, &actions, [&actions, queue] {
            QCoro::Task<> resuming = actions.resume(queue); // runs on; the row follows `changed`
            Q_UNUSED(resuming);
        });
        buttons << resume;
    }
    if (offered.cancelJobs) {
        auto *cancel = button(QStringLiteral("Cancel stuck jobs"), ui::icons::clear, QStringLiteral("cancelStuckJobs"));
        cancel->setToolTip(QStringLiteral("Cancel the jobs waiting on this printer (asks first)"));
        // The window is looked up at click time, because the panel has no parent yet while it is
        // being built.
        QObject::connect(cancel, &QAbstractButton::clicked, &actions, [&actions, queue, panel] {
            QCoro::Task<> cancelling = actions.cancelStuckJobs(queue, panel->window());
            Q_UNUSED(cancelling);
        });
        buttons << cancel;
    }
    if (actions.canPrintTestPage()) {
        auto *test = button(QStringLiteral("Print test page"), ui::icons::print, QStringLiteral("printTestPage"));
        test->setToolTip(QStringLiteral("Print the print system's test page and follow it"));
        QObject::connect(test, &QAbstractButton::clicked, &actions,
                         [&actions, queue, panel] { actions.printTestPage(queue, panel->window()); });
        buttons << test;
    }
    row->addStretch(1);
    // Until here the buttons have no parent; adding the row to the panel's layout makes them
    // children of `panel`.
    column->addLayout(row);

    auto *answer = ui::makeLabel(QString(), 13, QFont::Normal, ui::ThemeRole::OnSurface);
    answer->setObjectName(QStringLiteral("actionAnswer"));
    answer->setWordWrap(true);
    column->addWidget(answer);
    // Copies the list of buttons, so it has to be created after the last one was appended.
    auto refresh = [&actions, answer, buttons] {
        answer->setText(actions.message());
        answer->setVisible(!actions.message().isEmpty());
        ui::setTextColour(answer,
                          actions.failed() ? ui::TextColour(statusShade(ui::colors::statusRed))
                                           : ui::TextColour(ui::ThemeRole::OnSurface));
        for (ui::GradientButton *b : buttons)
            b->setEnabled(!actions.isBusy());
    };
    // With `answer` as the context object the connection ends when the label is destroyed, so a
    // later `changed` does not reach deleted widgets.
    QObject::connect(&actions, &PrinterActions::changed, answer, refresh);
    // A panel built in the middle of an action starts out with the current message and disabled
    // buttons.
    refresh();
    return panel;
}

} // namespace quillmark

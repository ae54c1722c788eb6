#pragma once

#include "printer_health/queue_actions.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class QLabel;

namespace quillmark {

class PrinterAdmin;
struct AdminOutcome;
class PrinterHealthViewModel;
class PrintingService;

// Acting on the checked printer's queue from the health page: resume it,
// cancel its stuck jobs after the user agrees, print the scheduler's test
// page. Every call goes through the printer administration (off the UI
// thread, bounded); what the scheduler answered stays in `message()` through
// the check the action starts itself, and goes with the results it followed:
// when another run starts or another printer is chosen.
class PrinterActions : public QObject {
    Q_OBJECT
public:
    // `printing` follows the test page in the print status dialog; without it
    // no test page is offered.
    PrinterActions(PrinterAdmin &admin, PrinterHealthViewModel &model, PrintingService *printing,
                   QObject *parent = nullptr);

    bool canPrintTestPage() const { return m_printing != nullptr; }
    bool isBusy() const { return m_busy; }
    QString message() const { return m_message; }
    bool failed() const { return m_failed; }

    // The queue is resumed and accepts again; then a new check runs.
    QCoro::Task<> resume(QString queue);
    // Counts the unfinished jobs, asks the user (over `dialogParent`), cancels
    // them and says how many went; then a new check runs.
    QCoro::Task<> cancelStuckJobs(QString queue, QWidget *dialogParent);
    // The scheduler's test page, followed in the print status dialog.
    void printTestPage(const QString &queue, QWidget *dialogParent);

Q_SIGNALS:
    void changed();

private:
    void setState(bool busy, const QString &message, bool failed = false);
    // The results the answer followed are gone: so is the answer, unless
    // the run that dropped them is the action's own check.
    void forgetAnswer();
    // Shows how an admin call ended; after a change that worked, checks the
    // printer again so the verdict shows the change.
    QCoro::Task<> finishWith(QString queue, AdminOutcome outcome);

    PrinterAdmin &m_admin;
    PrinterHealthViewModel &m_model;
    PrintingService *m_printing;
    bool m_busy = false;
    QString m_message;
    bool m_failed = false;
    bool m_startingOwnCheck = false;
};

// The actions row of the detail view for the checked queue: the buttons the
// queue's state calls for and the scheduler's last answer, as plain text.
QWidget *buildPrinterActionsPanel(PrinterActions &actions, const QString &queue, const QueueActions &offered);

} // namespace quillmark

#pragma once

#include "Print/PrintingWidget.h"
#include "base/poll_timer.h"
#include "platform/printing/printing_service.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quillmark {

class FadingLine;
class PrinterAdmin;
class StatusIndicator;

struct PrintStatusTimings {
    int switchMs = 300; // how long the indicator and the two status lines take to change; tests use 0
    // How long the print system may go without answering before the dialog
    // stops asking and says it lost contact: a restarted scheduler is back
    // within seconds, and the job waits in its queue meanwhile.
    std::chrono::milliseconds contactBound{120000};
    PollTimers timers = realPollTimers(); // the contact bound's timer
};

// Follows one job from its submission to its end over the tracking stream,
// and lets the user cancel it. A job that waits only because its printer is
// paused says so ("Waiting: the printer is paused"), and with the printer
// administration (`admin`) the dialog offers to resume the printer; a refusal
// shows under the status. The job is submitted when the dialog starts
// listening, on the event loop's next pass. It closes only with "Close", which
// it offers once the job is finished, or once the print system has not
// answered for the contact bound (lost contact: neither printed nor failed).
class PrintStatusDialog : public NeuPanelDialog {
    Q_OBJECT
public:
    using Notify = std::function<void(const QString &message, bool isError)>;

    PrintStatusDialog(std::unique_ptr<PrintJobStream> stream, const QString &printerName, Notify notify,
                      PrintingService &service, PrinterAdmin *admin = nullptr, QWidget *parent = nullptr,
                      const PrintStatusTimings &timings = PrintStatusTimings());
    ~PrintStatusDialog() override;

    // _PrintStatusDialogState
    const std::optional<PrintJob> &job() const { return _job; }
    const std::optional<PrintJob> &previousJob() const { return _previousJob; }
    const std::optional<QString> &error() const { return _error; }
    bool isDone() const { return _isDone; }
    bool isCancelling() const { return _isCancelling; }

    // What the dialog derives at each build.
    bool isSuccess() const;
    bool isFailure() const;
    bool isFinished() const;
    bool isLostContact() const { return m_lostContact; }
    bool canCancel() const;
    // The job waits on its paused printer, which the dialog may resume.
    bool canResume() const;
    bool isResuming() const { return m_resuming; }

    QString titleText() const;
    QString mainText() const;
    QString fromText() const; // empty when the line is hidden

    NeuButton *button() const { return m_button; }
    NeuButton *resumeButton() const { return m_resumeButton; }
    QLabel *noteLine() const { return m_note; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *indicator() const;
    QLabel *mainLine() const;
    QLabel *fromLine() const;

    QCoro::Task<> _cancelJob();
    QCoro::Task<> _resumePrinter();

protected:
    void reject() override;

private:
    static bool _isTerminalStatus(const std::optional<PrintJob> &job);
    void subscribe();
    void loseContact();
    void rebuild();

    std::unique_ptr<PrintJobStream> _subscription;
    QString m_printerName;
    Notify m_notify;
    PrintingService &m_service;
    PrinterAdmin *m_admin;
    PrintStatusTimings m_timings;

    std::optional<PrintJob> _previousJob;
    std::optional<PrintJob> _job;
    std::optional<QString> _error;
    bool _isDone = false;
    bool _isCancelling = false;
    std::optional<QString> m_noAnswer; // why the print system does not answer, while it does not
    bool m_lostContact = false;
    bool m_resuming = false;
    QString m_resumeRefusal; // the last refusal, until the job moves on
    std::unique_ptr<PollTimer> m_contactBound;

    QLabel *m_title;
    StatusIndicator *m_indicator;
    FadingLine *m_main;
    FadingLine *m_from;
    QLabel *m_note;
    NeuButton *m_resumeButton;
    NeuButton *m_button;
};

} // namespace quillmark

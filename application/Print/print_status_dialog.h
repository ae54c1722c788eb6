#pragma once

#include "Print/PrintingWidget.h"
#include "platform/printing/printing_service.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quillmark {

class FadingLine;
class StatusIndicator;

// How long the indicator and the two status lines take to change; tests use 0.
struct PrintStatusTimings {
    int switchMs = 300;
};

// Follows one job from its submission to its end over the tracking stream,
// and lets the user cancel it. The job is submitted when the dialog starts
// listening, on the event loop's next pass. It closes only with "Close", which
// it offers once the job is finished.
class PrintStatusDialog : public NeuPanelDialog {
    Q_OBJECT
public:
    using Notify = std::function<void(const QString &message, bool isError)>;

    PrintStatusDialog(std::unique_ptr<PrintJobStream> stream, const QString &printerName, Notify notify,
                      PrintingService &service, QWidget *parent = nullptr,
                      PrintStatusTimings timings = PrintStatusTimings());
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
    bool canCancel() const;

    QString titleText() const;
    QString mainText() const;
    QString fromText() const; // empty when the line is hidden

    NeuButton *button() const { return m_button; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *indicator() const;
    QLabel *mainLine() const;
    QLabel *fromLine() const;

    QCoro::Task<> _cancelJob();

protected:
    void reject() override;

private:
    static bool _isTerminalStatus(const std::optional<PrintJob> &job);
    void subscribe();
    void rebuild();

    std::unique_ptr<PrintJobStream> _subscription;
    QString m_printerName;
    Notify m_notify;
    PrintingService &m_service;
    PrintStatusTimings m_timings;

    std::optional<PrintJob> _previousJob;
    std::optional<PrintJob> _job;
    std::optional<QString> _error;
    bool _isDone = false;
    bool _isCancelling = false;

    QLabel *m_title;
    StatusIndicator *m_indicator;
    FadingLine *m_main;
    FadingLine *m_from;
    NeuButton *m_button;
};

} // namespace quillmark

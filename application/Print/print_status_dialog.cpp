/*
 * Follows one print job and shows its state until it ends. The stream's signal handlers store what
 * arrived (job, error, missing answer, end of stream) and then call rebuild(), which derives the
 * title, indicator, texts and buttons afresh from those fields. The predicates such as
 * isFinished() hold the rules, so a new piece of state has to be fitted in there as well as in
 * rebuild(). Cancelling and resuming are coroutines that may outlast the dialog, so they check
 * that it still exists after waiting and before they touch a member.
 */
#include "Print/print_status_dialog.h"

#include "base/errors.h"
#include "base/logging.h"
#include "platform/printing/printer_admin.h"
#include "platform/spooler/spooler_bits.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <utility>

namespace quillmark {

namespace {
constexpr QRgb kSuccessGreen = ui::colors::forestGreen;
constexpr QRgb kErrorColour = ui::colors::statusRed;
constexpr QRgb kLostContactColour = ui::colors::statusOrange;
} // namespace

// The 48-px indicator: a spinner while the job runs, a green check on success,
// the error icon on failure, a crossed-out signal when contact was lost. A
// change of kind scales the new one in.
class StatusIndicator : public QWidget {
public:
    enum class Kind { loading, success, failure, lostContact };

    StatusIndicator(int switchMs, QWidget *parent) : QWidget(parent)
    {
        setFixedSize(48, 48);
        m_grow.setStartValue(0.0);
        m_grow.setEndValue(1.0);
        m_grow.setDuration(switchMs);
        // OutBack overshoots its end value, so the new icon briefly grows past full size before it
        // settles at 1.
        m_grow.setEasingCurve(QEasingCurve::OutBack);
        connect(&m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scale = value.toReal();
            update();
        });
        m_turn.setInterval(60);
        connect(&m_turn, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 60 ms each make one turn in 720 ms.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        // Started here because the first kind is already loading, and setKind(loading) would
        // return before starting it.
        m_turn.start();
        setAccessibleName(QStringLiteral("Working"));
    }

    Kind kind() const { return m_kind; }
    void setKind(Kind kind)
    {
        // rebuild() passes the kind on every change of state; without this return the scaling
        // would start over each time.
        if (kind == m_kind)
            return;
        m_kind = kind;
        setAccessibleName(accessibleNameOf(kind));
        if (kind == Kind::loading)
            m_turn.start();
        else
            m_turn.stop();
        // With a duration of 0 the scale is left at 1, so the new icon appears at once at full
        // size.
        if (m_grow.duration() > 0) {
            m_scale = 0;
            m_grow.start();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving the origin to the centre makes the scaling grow from the middle and lets `area`
        // run from -24 to 24.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(m_scale, m_scale);
        const QRectF area(-24, -24, 48, 48);
        if (m_kind == Kind::loading) {
            const qreal pen = 4;
            // The inset leaves room for the pen: the radius is 18 and half of the 4 px stroke
            // reaches 20, within the 24 available.
            const QRectF circle = area.adjusted(6, 6, -6, -6);
            painter.setPen(QPen(QColor(0, 0, 0, 25), pen));
            painter.drawEllipse(circle);
            painter.setPen(QPen(QColor::fromRgba(ui::neu::accent), pen, Qt::SolidLine, Qt::RoundCap));
            // drawArc counts in sixteenths of a degree, counter-clockwise when positive. Negating
            // the angle turns the spinner clockwise: at 30 degrees the arc starts at -480 and
            // spans 1600, which is 100 degrees.
            painter.drawArc(circle, -m_angle * 16, 100 * 16);
            return;
        }
        painter.setFont(ui::iconFont(48));
        // Loading has returned above, so the last branch stands for lostContact alone; a new kind
        // would fall into it unless it gets its own test.
        const auto [glyph, colour] = m_kind == Kind::success ? std::pair(ui::icons::checkCircle, kSuccessGreen)
            : m_kind == Kind::failure                        ? std::pair(ui::icons::error, kErrorColour)
                                                             : std::pair(ui::icons::wifiOff, kLostContactColour);
        painter.setPen(QColor::fromRgba(colour));
        painter.drawText(area, Qt::AlignCenter, ui::icons::text(glyph));
    }

private:
    static QString accessibleNameOf(Kind kind)
    {
        switch (kind) {
        case Kind::success:
            return QStringLiteral("Printed");
        case Kind::failure:
            return QStringLiteral("Failed");
        case Kind::lostContact:
            return QStringLiteral("Lost contact");
        case Kind::loading:
            break;
        }
        return QStringLiteral("Working");
    }

    Kind m_kind = Kind::loading;
    qreal m_scale = 1.0;
    int m_angle = 0;
    QVariantAnimation m_grow;
    QTimer m_turn;
};

// A line of text that fades in whenever its key changes.
class FadingLine : public QLabel {
public:
    FadingLine(int pixels, int weight, int switchMs, QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText); // error texts and statuses carry outside names
        setFont(ui::textFont(pixels, weight));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(1.0);
        // The label takes ownership of the effect, and the effect's opacity is what the fade
        // drives.
        setGraphicsEffect(m_effect);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        m_fade.setDuration(switchMs);
        connect(&m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { m_effect->setOpacity(value.toReal()); });
    }

    // Hides QLabel::show(), so visibility is set here from the text: an empty text hides the line.
    // Text and colour are applied on every call, while the fade depends on `key` alone, so a
    // repeated call with the same key does not flicker.
    void show(const QString &key, const QString &text, QColor colour)
    {
        setText(text);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, colour);
        setPalette(palette);
        setVisible(!text.isEmpty());
        if (key == m_key)
            return;
        m_key = key;
        if (m_fade.duration() > 0) {
            m_effect->setOpacity(0.0);
            m_fade.start();
        }
    }

private:
    QString m_key;
    QGraphicsOpacityEffect *m_effect;
    QVariantAnimation m_fade;
};

// The dialog owns the stream but only refers to `service` and `admin`, which must stay alive as
// long as it does. `admin` may be null, in which case resuming is never offered.
PrintStatusDialog::PrintStatusDialog(std::unique_ptr<PrintJobStream> stream, const QString &printerName, Notify notify,
                                     PrintingService &service, PrinterAdmin *admin, QWidget *parent,
                                     const PrintStatusTimings &timings)
    : NeuPanelDialog(parent), _subscription(std::move(stream)), m_printerName(printerName), m_notify(std::move(notify)),
      m_service(service), m_admin(admin), m_timings(timings), m_contactBound(timings.timers())
{
    setObjectName(QStringLiteral("printStatusDialog"));
    connect(m_contactBound.get(), &PollTimer::timeout, this, &PrintStatusDialog::loseContact);
    setWindowTitle(QStringLiteral("Print Status"));

    m_title = ui::plainLabel(QString(), 20, QFont::Bold, QColor::fromRgba(ui::neu::accent), this);
    content()->addWidget(m_title);

    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("statusArea"));
    // The fixed size keeps the dialog from jumping when the "From" line comes and goes.
    status->setFixedSize(280, 150);
    auto *column = new QVBoxLayout(status);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch(1);
    m_indicator = new StatusIndicator(timings.switchMs, status);
    column->addWidget(m_indicator, 0, Qt::AlignHCenter);
    m_main = new FadingLine(16, QFont::DemiBold, timings.switchMs, status);
    m_main->setObjectName(QStringLiteral("mainLine"));
    column->addWidget(m_main);
    m_from = new FadingLine(13, QFont::Normal, timings.switchMs, status);
    m_from->setObjectName(QStringLiteral("fromLine"));
    column->addWidget(m_from);
    column->addStretch(1);
    content()->addWidget(status, 0, Qt::AlignHCenter);
    m_note = ui::plainLabel(QString(), 13, QFont::Normal, QColor::fromRgba(kErrorColour), this);
    m_note->setObjectName(QStringLiteral("noteLine"));
    m_note->setTextFormat(Qt::PlainText); // the print system's words
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setFixedWidth(status->width());
    content()->addWidget(m_note, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_resumeButton = new NeuButton(
        QStringLiteral("Resume printer"), ui::icons::playArrow, NeuButton::Variant::primary,
        [this] { _resumePrinter(); }, this);
    m_resumeButton->setObjectName(QStringLiteral("resumePrinter"));
    m_resumeButton->setToolTip(QStringLiteral("Let the printer accept and print jobs again"));
    buttons->addWidget(m_resumeButton);
    m_button = new NeuButton(QStringLiteral("Cancel"), 0, NeuButton::Variant::outline, {}, this);
    m_button->setObjectName(QStringLiteral("dialogButton"));
    buttons->addWidget(m_button);
    content()->addLayout(buttons);
    // Gives the empty labels their first texts and the dialog button its action, before any signal
    // has arrived.
    rebuild();

    // Listening submits the job: once the dialog exists, on the loop's next pass.
    QTimer::singleShot(0, this, &PrintStatusDialog::subscribe);
}

PrintStatusDialog::~PrintStatusDialog()
{
    if (_subscription)
        _subscription->cancel(); // stops the service's polling
}

// Connects every handler before listen(), so that no signal sent from that point on is missed.
void PrintStatusDialog::subscribe()
{
    connect(_subscription.get(), &PrintJobStream::jobChanged, this, [this](const PrintJob &job) {
        // Shifts on every update, so the "From" line compares the last two updates. If the second
        // brings the same shown status as the first, fromText() turns empty and the line hides.
        _previousJob = _job;
        _job = job;
        rebuild();
    });
    connect(_subscription.get(), &PrintJobStream::contactLost, this, [this](const QString &reason) {
        // Counted from the first poll without an answer.
        if (!m_noAnswer)
            m_contactBound->start(m_timings.contactBound);
        m_noAnswer = reason;
        rebuild();
    });
    connect(_subscription.get(), &PrintJobStream::contactRestored, this, [this] {
        // Clearing the reason also re-arms the bound: the next loss starts a full period again.
        m_noAnswer.reset();
        m_contactBound->stop();
        rebuild();
    });
    connect(_subscription.get(), &PrintJobStream::failed, this, [this](const QString &message) {
        _error = message;
        rebuild();
    });
    connect(_subscription.get(), &PrintJobStream::closed, this, [this] {
        _isDone = true;
        // Closed without a final word and without an error: the job left the
        // queue, so it printed. After an error the stream says nothing of the
        // job, which stays as last seen (an error is never shown as success).
        if (_job && !_isTerminalStatus(_job) && !_error) {
            _previousJob = _job;
            _job = PrintJob{_job->id, _job->title, JobStatus::Printed};
        }
        rebuild();
    });
    _subscription->listen();
}

// Runs when the contact bound expires. This is final: nothing resets m_lostContact, so
// isFinished() stays true and the button stays "Close".
void PrintStatusDialog::loseContact()
{
    qCWarning(lcPrinting) << "no answer from the print system for" << m_timings.contactBound.count()
                          << "ms; no longer following the job:" << m_noAnswer.value_or(QString());
    m_lostContact = true;
    _subscription->cancel();
    rebuild();
}

bool PrintStatusDialog::_isTerminalStatus(const std::optional<PrintJob> &job)
{
    return job && isTerminalJobStatus(job->status());
}

bool PrintStatusDialog::isSuccess() const
{
    // An error outranks whatever the job last said, even a completed status.
    if (_error)
        return false;
    if (_job && (_job->status() == PrintJobStatus::completed || _job->status() == PrintJobStatus::printed))
        return true;
    // Covers a stream that closed before any job was seen. A job that was seen is handled above,
    // since the closed handler has marked it printed if it had no final status.
    return _isDone && !_job && !_error;
}

bool PrintStatusDialog::isFailure() const
{
    if (_error)
        return true;
    if (!_job)
        return false;
    const PrintJobStatus status = _job->status();
    // A cancelled job counts as a failure too, so it ends with the error icon.
    return status == PrintJobStatus::error || status == PrintJobStatus::aborted || status == PrintJobStatus::canceled;
}

bool PrintStatusDialog::isFinished() const
{
    // Any one of these is enough to offer "Close" and let Escape work, and each also ends
    // cancelling and resuming.
    return _isTerminalStatus(_job) || _isDone || isFailure() || m_lostContact;
}

bool PrintStatusDialog::canCancel() const
{
    return !_isCancelling && !isFinished();
}

bool PrintStatusDialog::canResume() const
{
    // While the print system gives no answer the last known job may be out of date, so resuming is
    // withheld until contact is back.
    return m_admin && _job && _job->waitsOnPausedQueue() && !isFinished() && !m_noAnswer;
}

QString PrintStatusDialog::titleText() const
{
    return _job ? QStringLiteral("Tracking Job #%1").arg(_job->id) : QStringLiteral("Tracking Print Job...");
}

QString PrintStatusDialog::mainText() const
{
    // The order matters. An error comes first, and lost contact must precede the missing answer
    // because m_noAnswer is still set once contact is given up.
    if (_error)
        return QStringLiteral("Error: ") + *_error;
    if (m_lostContact)
        return QStringLiteral("Lost contact with the print system. The job may still print: see the Print Queue.");
    if (m_noAnswer)
        return QStringLiteral("No answer from the print system. Trying again...");
    if (isSuccess())
        return QStringLiteral("Job Completed");
    if (!_job)
        return QStringLiteral("Submitting job...");
    return _job->shownStatus();
}

QString PrintStatusDialog::fromText() const
{
    if (!_previousJob || !_job || _previousJob->shownStatus() == _job->shownStatus())
        return QString();
    return QStringLiteral("From: ") + _previousJob->shownStatus();
}

QWidget *PrintStatusDialog::indicator() const
{
    return m_indicator;
}

QLabel *PrintStatusDialog::mainLine() const
{
    return m_main;
}

QLabel *PrintStatusDialog::fromLine() const
{
    return m_from;
}

// Can be called after any change of state, as it works everything out again from the fields. Call
// it after changing them, since nothing else updates the widgets.
void PrintStatusDialog::rebuild()
{
    m_title->setText(titleText());
    m_indicator->setKind(isSuccess()         ? StatusIndicator::Kind::success
                             : isFailure()   ? StatusIndicator::Kind::failure
                             : m_lostContact ? StatusIndicator::Kind::lostContact
                                             : StatusIndicator::Kind::loading);
    // The key decides when the main line fades. Going from a status to "no answer" and back fades
    // twice, while further failed polls in between leave the key alone.
    const QString statusKey = m_lostContact ? QStringLiteral("lost contact")
        : m_noAnswer                        ? QStringLiteral("no answer")
        : _job                              ? _job->shownStatus()
                                            : QStringLiteral("initial");
    const QRgb mainColour = _error ? kErrorColour : m_lostContact ? kLostContactColour : ui::neu::accent;
    m_main->show(statusKey, mainText(), QColor::fromRgba(mainColour));
    m_from->show(_previousJob ? _previousJob->shownStatus() : QString(), fromText(), QColor::fromRgba(ui::neu::hint));
    // A refusal to resume stays while the job still waits on the printer.
    if (!_job || !_job->waitsOnPausedQueue())
        m_resumeRefusal.clear();
    m_note->setText(m_resumeRefusal);
    m_note->setVisible(!m_resumeRefusal.isEmpty());
    m_resumeButton->setVisible(canResume());
    m_resumeButton->setBusy(m_resuming);
    if (isFinished()) {
        m_button->setText(QStringLiteral("Close"));
        // Needed after an accepted cancel, which leaves _isCancelling set until the job ends.
        m_button->setBusy(false);
        m_button->setAction([this] { accept(); });
    } else {
        m_button->setText(QStringLiteral("Cancel"));
        m_button->setBusy(_isCancelling);
        // While a cancel is under way the action is empty, so a second click cannot send another
        // one.
        m_button->setAction(canCancel() ? std::function<void()>([this] { _cancelJob(); }) : std::function<void()>());
    }
    m_button->updateGeometry();
}

void PrintStatusDialog::reject()
{
    // Escape closes the dialog only once "Close" is offered.
    if (isFinished())
        QDialog::reject();
}

QCoro::Task<> PrintStatusDialog::_cancelJob()
{
    if (!_job)
        co_return;
    // The dialog may be destroyed during the wait below. After it, `self` has to be checked before
    // any member is used.
    QPointer<PrintStatusDialog> self(this);
    const Notify notify = m_notify; // the notices outlive the dialog
    _isCancelling = true;
    rebuild();
    try {
        const JobActionOutcome outcome = co_await m_service.actOnJob(m_printerName, _job->id, JobAction::cancel);
        if (!self)
            co_return;
        if (outcome.accepted) {
            // The spinner stays until the job reaches its end and "Close" shows.
            notify(QStringLiteral("Cancel command sent successfully."), false);
        } else {
            notify(QStringLiteral("Failed to send cancel command.")
                       + (outcome.message.isEmpty() ? QString() : QLatin1Char(' ') + outcome.message),
                   true);
            // A refused cancel makes canCancel() true again, so rebuild() gives the button back
            // its action and the user can retry.
            _isCancelling = false;
            rebuild();
        }
    } catch (...) {
        if (!self)
            co_return;
        _isCancelling = false;
        rebuild();
        notify(QStringLiteral("Error cancelling job: ") + errorText(std::current_exception()), true);
    }
}

QCoro::Task<> PrintStatusDialog::_resumePrinter()
{
    // canResume() does not look at m_resuming, so the second test is what stops overlapping
    // requests.
    if (!canResume() || m_resuming)
        co_return;
    QPointer<PrintStatusDialog> self(this);
    const Notify notify = m_notify; // the notices outlive the dialog
    m_resuming = true;
    m_resumeRefusal.clear();
    rebuild();
    // Never throws: a refusal or no answer is an outcome with its message.
    const AdminOutcome outcome = co_await m_admin->resumePrinter(m_printerName);
    // Comes before the check of `self` on purpose: it uses only locals, so the result is reported
    // even if the dialog has gone.
    if (notify)
        notify(outcome.message, !outcome.ok());
    if (!self)
        co_return;
    m_resuming = false;
    // Resumed, the button goes with the next poll, which finds the printer going.
    if (!outcome.ok())
        m_resumeRefusal = outcome.message;
    // If the job stopped waiting on the printer in the meantime, rebuild() drops the refusal just
    // stored instead of showing it.
    rebuild();
}

} // namespace quillmark

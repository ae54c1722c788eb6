#include "widget/SupportSectionWebView.h"

#include "base/logging.h"
#include "base/signal_gate.h"
#include "support_web/accent_dialog.h"
#include "ui/see_through.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quillmark {

namespace {

constexpr auto kHelperName = "quillmark-webview";

// Dims the parent window while the helper's dialog is open and keeps the rest
// of the program from taking input. Escape asks the helper to end.
class ModalBarrier : public QDialog {
public:
    explicit ModalBarrier(QWidget *window) : QDialog(window)
    {
        setObjectName(QStringLiteral("webViewBarrier"));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        ui::makeSeeThrough(this);
        setModal(true);
        if (window)
            setGeometry(window->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 138));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            Q_EMIT rejected(); // reject() would close it; the helper's end does that
        event->accept();
    }
};

QString geometryArgument(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

QString SupportSectionWebView::helperProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    const QString name = QLatin1String(kHelperName);
    for (const QString &candidate :
         {here + QLatin1Char('/') + name, here + QStringLiteral("/../lib/quillmark/") + name}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return file.canonicalFilePath();
    }
    return {};
}

bool SupportSectionWebView::launchingExternal(const QUrl &address)
{
    if (!address.isValid() || address.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(address);
}

QCoro::Task<> SupportSectionWebView::showAsDialog(QWidget *parent, QUrl startAddress, Launch launch)
{
    QWidget *window = parent ? parent->window() : nullptr;
    const QPointer<QWidget> alive(window);
    const QString program = launch.program.isEmpty() ? helperProgram() : launch.program;
    QString problem;

    if (program.isEmpty()) {
        problem = QStringLiteral("The help browser (%1) is not installed.").arg(QLatin1String(kHelperName));
    } else {
        QStringList arguments{QStringLiteral("--url"), startAddress.toString(QUrl::FullyEncoded)};
        if (window) {
            arguments << QStringLiteral("--parent-geometry") << geometryArgument(window->frameGeometry());
            // On X11 the helper's dialog stays above this window and moves
            // with it; other platforms keep it centred at least.
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                arguments << QStringLiteral("--transient-for") << QString::number(window->winId());
        }
        arguments << launch.extraArguments;

        auto *barrier = new ModalBarrier(window);
        barrier->setAttribute(Qt::WA_DeleteOnClose);
        // The helper belongs to the barrier, so it ends with the window
        // should the program quit while the dialog is open.
        const QPointer<QProcess> helper = new QProcess(barrier);
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper->setStandardOutputFile(QProcess::nullDevice());
        auto endAsked = std::make_shared<bool>(false);
        QObject::connect(barrier, &QDialog::rejected, helper, [helper, endAsked] {
            *endAsked = true;
            helper->terminate();
            QTimer::singleShot(3000, helper, &QProcess::kill);
        });
        // The helper's end, or its failure to start (which brings no finished()).
        // No time limit: the dialog is open for as long as its user wants.
        SignalGate ended;
        bool startFailed = false;
        QObject::connect(helper, &QProcess::finished, &ended, &SignalGate::open);
        QObject::connect(helper, &QProcess::errorOccurred, &ended, [&](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                startFailed = true;
                problem = helper->errorString();
                ended.open();
            }
        });
        barrier->show();
        qCInfo(lcWebView).noquote() << "starting the help browser on" << startAddress.toDisplayString();
        helper->start(program, arguments);
        if (!ended.isOpen())
            co_await qCoro(&ended, &SignalGate::opened);
        if (!helper)
            co_return; // the window went, and the helper with it
        const bool cleanEnd =
            *endAsked || (!startFailed && helper->exitStatus() == QProcess::NormalExit && helper->exitCode() == 0);
        if (!startFailed)
            problem = helper->exitStatus() == QProcess::CrashExit
                ? QStringLiteral("The help browser stopped unexpectedly.")
                : QStringLiteral("The help browser ended with code %1.").arg(helper->exitCode());
        barrier->close();
        if (cleanEnd)
            co_return;
    }
    qCWarning(lcWebView).noquote() << "help browser:" << problem;
    if (!alive && window)
        co_return;
    if (co_await support_web::askOpenExternallyAfterError(window, problem))
        launchingExternal(startAddress);
}

} // namespace quillmark

// Quillmark: the program the user starts.

#include "core/first_frame.h"
#include "generated/assets.h"
#include "core/logging.h"
#include "core/service_registry.h"
#include "host_window.h"
#include "main.h"
#include "platform/platform_plugins.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <thread>
#ifdef QUILLMARK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <cstdlib>

namespace {

// Without a display the toolkit would abort; say why and fail with 1 instead.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// While the toolkit starts: Qt answers a display it cannot open (or a missing
// platform plugin) with a few warnings and then a fatal message, which aborts.
// The messages are held back; on the fatal one the program says in one line
// why it cannot start and ends with 1, as it does without a display.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler defaultMessageHandler = nullptr;

void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, QString::fromUtf8(context.category ? context.category : "default"), text});
        return;
    }
    QString reason = text.section(QLatin1Char('\n'), 0, 0);
    for (const HeldMessage &held : std::as_const(heldMessages))
        if (held.text.contains(QLatin1String("could not connect to display")))
            reason = QStringLiteral("cannot open the display \"%1\"").arg(qEnvironmentVariable("DISPLAY"));
    std::fprintf(stderr, "Quillmark: cannot create the main window: %s\n", qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(1);
}

// The toolkit started: what was held back goes to the log as usual.
void releaseStartupMessages()
{
    qInstallMessageHandler(defaultMessageHandler);
    for (const HeldMessage &held : std::as_const(heldMessages)) {
        const QByteArray category = held.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(held.type, context, held.text);
    }
    heldMessages.clear();
}

int startupProbeSettleMs(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--startup-probe"))
            return 1000;
        if (argument.startsWith(QLatin1String("--startup-probe=")))
            return argument.mid(16).toInt();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    auto mark = [&sinceStart](const char *stage) {
        qCDebug(lcApp, "start-up: %s after %lld ms", stage, static_cast<long long>(sinceStart.elapsed()));
    };
    if (!displayAvailable()) {
        std::fprintf(stderr, "Quillmark: cannot create the main window: no display (DISPLAY is not set)\n");
        return 1;
    }
    // Reading the system's font configuration and decoding the first pictures
    // take several milliseconds that the first frame waits for; do them on the
    // other core while the toolkit connects to the display.
    std::thread warmUp([] {
#ifdef QUILLMARK_HAVE_FONTCONFIG
        FcInit();
#endif
        quillmark::preloadStartupPictures();
    });
    defaultMessageHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    releaseStartupMessages();
    warmUp.join();
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Quillmark"));

    mark("toolkit ready");

    quillmark::ServiceRegistry &registry = quillmark::ServiceRegistry::instance();
    quillmark::registerPlatformPlugins(registry);

    int exitCode = 0;
    {
        quillmark::HostWindow window;
        if (!window.createNativeWindow()) {
            qCCritical(lcApp) << "cannot create the main window";
            return 1;
        }
        mark("window created");
        window.setContent(quillmark::appMain(registry));
        mark("application mounted");
        if (const int settleMs = startupProbeSettleMs(QCoreApplication::arguments()); settleMs >= 0)
            quillmark::runStartupProbe(&window, settleMs);
        if (lcApp().isDebugEnabled())
            QObject::connect(new quillmark::FirstFrameWatcher(&window), &quillmark::FirstFrameWatcher::firstFramePainted,
                             &window, [&mark] { mark("first frame"); });
        window.showOnFirstFrame();
        mark("window shown");
        exitCode = QApplication::exec();
    }
    registry.reset();
    return exitCode;
}

// Quillmark: the program the user starts.

#include "main.h"

#include "base/logging.h"
#include "base/service_registry.h"
#include "desktop_plugins.h"
#include "generated/assets.h"
#include "host_window.h"
#include "monitoring/listener_session.h"
#include "my_home_page.h"
#include "platform_plugins.h"
#include "ui/first_frame.h"
#include "ui/toolkit_translations.h"
#include "ui/wheel_guard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <thread>
#ifdef QUILLMARK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <cstdlib>
#include <optional>
#include <vector>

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

// The toolkit's own options, which QApplication takes out of the arguments
// itself; the parser only has to let them pass.
const char *const kToolkitValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowtitle", "qwindowicon",
    "style",    "stylesheet",         "session",       "display", "geometry",        "title",        "name"};
const char *const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The program's command line, read before the toolkit opens the display, so
// that --help and --version answer on a terminal without a window, and a
// mistyped option is said without one either.
struct StartOptions {
    int settleMs = -1;                   // --startup-probe: report the start-up stages, then quit
    std::optional<QString> checkPrinter; // --check-printer: open on the Printer Health page for it
    std::optional<QString> openQueue;    // --open-queue: open on the Print Queue page for it
    // What the toolkit is given: the program's name and the toolkit options
    // the parser found, never the values of the program's own options (a
    // printer named "-reverse" must not mirror the window).
    QByteArrayList toolkitArguments;
    std::vector<char *> toolkitArgv;
    int toolkitArgc = 0;

    void passToToolkit(const QByteArray &argument) { toolkitArguments.append(argument); }
    void finishToolkitArguments()
    {
        for (QByteArray &argument : toolkitArguments)
            toolkitArgv.push_back(argument.data());
        toolkitArgc = static_cast<int>(toolkitArgv.size());
        toolkitArgv.push_back(nullptr);
    }
};

std::optional<int> readCommandLine(int argc, char *argv[], StartOptions &options)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("\nChecks a printer's health and explains the verdict with fixes, finds printers\n"
                       "on the network and over Bluetooth LE, prints PDF files and follows the jobs,\n"
                       "and shows the computer's hardware. The same checks run from a terminal with\n"
                       "quillmark-cli."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    const QCommandLineOption probe(QStringLiteral("startup-probe"),
                                   QStringLiteral("Print the start-up stages with their times, wait MS milliseconds "
                                                  "(default 1000) and quit; for benchmarks."),
                                   QStringLiteral("MS"));
    const QCommandLineOption checkPrinter(QStringLiteral("check-printer"),
                                          QStringLiteral("Open on the Printer Health page with PRINTER chosen."),
                                          QStringLiteral("PRINTER"));
    const QCommandLineOption openQueue(QStringLiteral("open-queue"),
                                       QStringLiteral("Open on the Print Queue page following PRINTER's jobs."),
                                       QStringLiteral("PRINTER"));
    parser.addOptions({help, version, probe, checkPrinter, openQueue});
    auto toolkitOption = [&parser](const char *name, const QString &valueName) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), valueName);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
        return option;
    };
    QList<QCommandLineOption> toolkitValueOptions;
    QList<QCommandLineOption> toolkitFlags;
    for (const char *name : kToolkitValueOptions)
        toolkitValueOptions.append(toolkitOption(name, QStringLiteral("value")));
    for (const char *name : kToolkitFlags)
        toolkitFlags.append(toolkitOption(name, QString()));
    // --startup-probe alone means its default wait.
    for (QString &argument : arguments)
        if (argument == QLatin1String("--startup-probe"))
            argument = QStringLiteral("--startup-probe=1000");

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "Quillmark: %s\nRun 'Quillmark --help' for the options.\n",
                     qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(0, text.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: Quillmark [options]"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Quillmark %s\n", QUILLMARK_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "Quillmark: unexpected argument '%s'\nRun 'Quillmark --help' for the options.\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    options.passToToolkit(QByteArray(argc > 0 ? argv[0] : "Quillmark"));
    for (const QCommandLineOption &option : std::as_const(toolkitValueOptions)) {
        for (const QString &value : parser.values(option)) {
            options.passToToolkit('-' + option.names().first().toLocal8Bit());
            options.passToToolkit(value.toLocal8Bit());
        }
    }
    for (const QCommandLineOption &option : std::as_const(toolkitFlags))
        if (parser.isSet(option))
            options.passToToolkit('-' + option.names().first().toLocal8Bit());
    options.finishToolkitArguments();
    if (parser.isSet(checkPrinter))
        options.checkPrinter = parser.value(checkPrinter);
    if (parser.isSet(openQueue))
        options.openQueue = parser.value(openQueue);
    if (parser.isSet(probe)) {
        bool ok = false;
        options.settleMs = parser.value(probe).toInt(&ok);
        if (!ok || options.settleMs < 0) {
            std::fprintf(stderr, "Quillmark: --startup-probe takes a number of milliseconds\n");
            return 2;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    auto mark = [&sinceStart](const char *stage) {
        qCDebug(lcApp, "start-up: %s after %lld ms", stage, static_cast<long long>(sinceStart.elapsed()));
    };
    StartOptions options;
    if (const std::optional<int> done = readCommandLine(argc, argv, options))
        return *done;
    if (!displayAvailable()) {
        std::fprintf(stderr, "Quillmark: cannot create the main window: no display (DISPLAY is not set)\n");
        return 1;
    }
    // The toolkit takes the first thread that asks for its thread data for
    // its main thread. This one asks now, before the warm-up below can: had
    // the warm-up's picture loading come first (one core, a loaded machine),
    // the window would have belonged to a thread that ends, and never shown.
    QThread::currentThread();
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
    QApplication app(options.toolkitArgc, options.toolkitArgv.data());
    releaseStartupMessages();
    warmUp.join();
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Quillmark"));
    // The desktop entry's id, so docks and Wayland compositors match the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.quillmark.Quillmark"));
    quillmark::ui::WheelGuard::install();
    quillmark::ui::installToolkitTranslations();

    mark("toolkit ready");

    quillmark::ServiceRegistry &registry = quillmark::ServiceRegistry::instance();
    quillmark::registerDesktopPlugins(registry);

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
        if (auto *home = window.findChild<quillmark::MyHomePage *>()) {
            if (options.checkPrinter)
                home->openPrinterHealth(*options.checkPrinter);
            else if (options.openQueue)
                home->openPrintQueue(*options.openQueue);
        }
        if (options.settleMs >= 0)
            quillmark::ui::runStartupProbe(&window, options.settleMs);
        if (lcApp().isDebugEnabled())
            QObject::connect(new quillmark::ui::FirstFrameWatcher(&window),
                             &quillmark::ui::FirstFrameWatcher::firstFramePainted, &window,
                             [&mark] { mark("first frame"); });
        // The printer listener starts once the first frame is up: its D-Bus
        // connection and the print system's library are not the window's.
        if (options.settleMs < 0) {
            auto *listener = new quillmark::SessionListener(quillmark::makeSubscriptionBackend, &window);
            auto *firstFrame = new quillmark::ui::FirstFrameWatcher(&window);
            QObject::connect(
                firstFrame, &quillmark::ui::FirstFrameWatcher::firstFramePainted, listener,
                [listener] { listener->start(); }, Qt::SingleShotConnection);
            auto bringUp = [&window] {
                window.show();
                window.raise();
                window.activateWindow();
            };
            QObject::connect(listener, &quillmark::SessionListener::openPrinterHealth, &window,
                             [&window, bringUp](const QString &printer) {
                                 if (auto *home = window.findChild<quillmark::MyHomePage *>())
                                     home->openPrinterHealth(printer);
                                 bringUp();
                             });
            QObject::connect(listener, &quillmark::SessionListener::listeningChanged, &window,
                             [&window](bool listening) {
                                 if (auto *home = window.findChild<quillmark::MyHomePage *>())
                                     home->setPrinterEventsLive(listening);
                             });
            QObject::connect(listener, &quillmark::SessionListener::printersChanged, &window, [&window] {
                if (auto *home = window.findChild<quillmark::MyHomePage *>())
                    home->notePrinterEvent();
            });
            QObject::connect(listener, &quillmark::SessionListener::openPrintQueue, &window,
                             [&window, bringUp](const QString &printer) {
                                 if (auto *home = window.findChild<quillmark::MyHomePage *>())
                                     home->openPrintQueue(printer);
                                 bringUp();
                             });
        }
        window.showOnFirstFrame();
        mark("window shown");
        exitCode = QApplication::exec();
    }
    // A worker thread left inside a blocking call (a system daemon that
    // stalls) would run on while the libraries' globals it uses are torn down.
    quillmark::endServices(registry, exitCode);
    return exitCode;
}

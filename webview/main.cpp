// quillmark-webview: Quillmark's help browser, one web page in a dialog. The
// main program starts it when the dialog opens; the browser engine then lives
// and ends with this process, never in the main program.

#include "help_browser_view.h"
#include "support_web_dialog.h"
#include "ui/app_theme.h"
#include "ui/first_frame.h"
#include "ui/fonts.h"
#include "ui/toolkit_translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

// Takes exactly four integers: "10,20,800,600" gives a rectangle at 10,20 of 800 by 600. Anything
// else gives nullopt, which main turns into a usage error.
std::optional<QRect> parseGeometry(const QString &text)
{
    // Empty parts are kept, so "1,2,,4" still counts four and then fails at the number check.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Only the size must be positive. x and y may be negative, as they are for a window on a
    // screen left of or above the primary one.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

int usage(const char *problem)
{
    // Goes to stderr, which keeps stdout for the report lines. The 2 becomes the exit code.
    std::fprintf(stderr, "quillmark-webview: %s\n", problem);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The engine's sandbox refuses to run for root; a root session (a
    // container, a kiosk) still gets its help pages, without the sandbox.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setOrganizationName(QStringLiteral("Quillmark"));
    QApplication::setQuitOnLastWindowClosed(true);
    quillmark::ui::installToolkitTranslations(QLocale(), QString(), {QStringLiteral("qtwebengine")});

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillmark's help browser"));
    parser.addHelpOption();
    const QCommandLineOption url(QStringLiteral("url"), QStringLiteral("The page to show (http or https)."),
                                 QStringLiteral("address"));
    const QCommandLineOption parentGeometry(QStringLiteral("parent-geometry"),
                                            QStringLiteral("The owner window's frame, x,y,width,height."),
                                            QStringLiteral("rect"));
    const QCommandLineOption transientFor(QStringLiteral("transient-for"),
                                          QStringLiteral("The owner window's native id (X11)."), QStringLiteral("id"));
    const QCommandLineOption downloads(QStringLiteral("downloads"),
                                       QStringLiteral("The folder downloads go to (default: Downloads)."),
                                       QStringLiteral("folder"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Print first_page_unix_ns and rss_kb lines when the first page "
                                                   "is shown."));
    const QCommandLineOption quitAfterFirstPage(QStringLiteral("quit-after-first-page"),
                                                QStringLiteral("End once the first page is shown (benchmarks)."));
    parser.addOptions({url, parentGeometry, transientFor, downloads, report, quitAfterFirstPage});
    parser.process(app);

    const QUrl address(parser.value(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        || address.host().isEmpty())
        return usage("--url takes an http or https address");
    std::optional<QRect> owner;
    if (parser.isSet(parentGeometry) && !(owner = parseGeometry(parser.value(parentGeometry))))
        return usage("--parent-geometry takes x,y,width,height");

    quillmark::ui::loadBundledFonts();
    quillmark::ui::applyTheme(quillmark::ui::ThemeMode::System);

    quillmark::webview::HelpBrowserView::Options options;
    options.downloadsFolder = parser.value(downloads);
    auto *view = new quillmark::webview::HelpBrowserView(address, options);
    quillmark::webview::SupportWebDialog dialog(view);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!owner) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        owner = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    }
    dialog.placeOver(*owner);

    if (parser.isSet(transientFor)) {
        bool ok = false;
        const WId id = parser.value(transientFor).toULongLong(&ok);
        if (ok && QGuiApplication::platformName() == QLatin1String("xcb")) {
            dialog.winId(); // makes the native window, so it can be given an owner
            if (QWindow *foreign = QWindow::fromWinId(id))
                dialog.windowHandle()->setTransientParent(foreign);
        }
    }

    if (parser.isSet(report) || parser.isSet(quitAfterFirstPage)) {
        const bool quit = parser.isSet(quitAfterFirstPage);
        const bool print = parser.isSet(report);
        QObject::connect(view, &quillmark::webview::HelpBrowserView::initialized, &app, [quit, print] {
            if (print) {
                std::printf("first_page_unix_ns=%lld\nrss_kb=%lld\n",
                            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()) * 1000000LL,
                            static_cast<long long>(quillmark::ui::residentSetKilobytes()));
                std::fflush(stdout);
            }
            if (quit)
                QCoreApplication::quit();
        });
    }
    dialog.openAnimated();
    const int code = app.exec();
    return code;
}

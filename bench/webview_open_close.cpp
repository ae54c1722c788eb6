// The main program's side of the help browser benchmark: a window like
// Quillmark's opens the help browser dialog (the real helper, which shows the
// page and ends), and the program's own memory is read before the dialog
// opens, while it is open, and after it closes.
//   webview_open_close HELPER URL   (prints rss_before_kb, rss_open_kb, rss_after_kb, open_ms)

#include "ui/first_frame.h"
#include "widget/SupportSectionWebView.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QCoro::Task<> openAndClose(QWidget *window, QString helper, QUrl page)
{
    std::printf("rss_before_kb=%lld\n", static_cast<long long>(quillmark::ui::residentSetKilobytes()));
    QTimer whileOpen;
    whileOpen.setSingleShot(true);
    QObject::connect(&whileOpen, &QTimer::timeout, [] {
        std::printf("rss_open_kb=%lld\n", static_cast<long long>(quillmark::ui::residentSetKilobytes()));
    });
    whileOpen.start(500);
    QElapsedTimer clock;
    clock.start();
    const quillmark::SupportSectionWebView::Launch launch{helper, {QStringLiteral("--quit-after-first-page")}};
    co_await quillmark::SupportSectionWebView::showAsDialog(window, page, launch);
    const qint64 openMs = clock.elapsed();
    std::printf("rss_after_kb=%lld\nopen_ms=%lld\n", static_cast<long long>(quillmark::ui::residentSetKilobytes()),
                static_cast<long long>(openMs));
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: webview_open_close HELPER URL\n");
        return 2;
    }
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QCoro::Task<> run;
    QTimer::singleShot(200, [&] { run = openAndClose(&window, QString::fromLocal8Bit(argv[1]), QUrl(argv[2])); });
    return QApplication::exec();
}

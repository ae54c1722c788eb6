// The Print Queue page with a long queue: the longest time the UI thread goes
// without turning its event loop when the job list arrives and when it
// changes (one job's status, one job added), with the page shown, with it
// hidden behind another page, and when the hidden page is shown again. The
// anchor, measured in the same run: Qt's own QListWidget filling and taking
// the same change, the floor for a list of that length on this machine.
//   queue_stall [JOBS] [UPDATES]     (default 2000 and 5; bench/queue.sh runs it)
// Prints one line per figure: "stall <what> longest_ms=N" (the worst of the
// updates for the update figures).

#include "Print/PrintingQueuePage.h"
#include "base/stall_monitor.h"
#include "platform/spooler/spooler_bits.h"
#include "printing_fakes.h"
#include "ui/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace quillmark;

namespace {

constexpr int kSettleMs = 400; // the event loop turns this long after each change has run

// The longest stall while `change` runs from the event loop and the loop then
// turns until everything it caused is laid out and painted.
qint64 stallOf(const std::function<void()> &change)
{
    StallMonitor monitor(2);
    monitor.start();
    QElapsedTimer sinceChange; // started once the change has run
    QTimer::singleShot(20, [&] {
        change();
        sinceChange.start();
    });
    while (!sinceChange.isValid() || sinceChange.elapsed() < kSettleMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    monitor.stop();
    return monitor.longestStallMs();
}

void report(const char *what, qint64 longestMs)
{
    std::printf("stall %s longest_ms=%lld\n", what, static_cast<long long>(longestMs));
    std::fflush(stdout);
}

// A queue of `count` jobs, newest first, as the scheduler's listing gives it.
QList<PrintJob> queueOf(int count)
{
    QList<PrintJob> jobs;
    for (int id = count; id >= 1; --id)
        jobs.append({id, QStringLiteral("Quarterly report %1.pdf").arg(id), id % 7 == 0 ? JobStatus::Paused : 0u});
    return jobs;
}

// What one poll brings in a busy queue: a job further down starts printing,
// and a new one arrives at the top.
void advance(QList<PrintJob> &jobs, int step)
{
    PrintJob &changed = jobs[(jobs.size() / 3 + step * 17) % jobs.size()];
    changed.rawStatus = changed.rawStatus == JobStatus::Printing ? 0u : JobStatus::Printing;
    const int newest = jobs.first().id + 1;
    jobs.prepend({newest, QStringLiteral("Arrived %1.pdf").arg(newest), 0});
}

void anchor(int count, int updates)
{
    QListWidget list;
    list.resize(974, 336);
    list.show();
    QList<PrintJob> jobs = queueOf(count);
    report("anchor_fill", stallOf([&] {
               for (const PrintJob &job : std::as_const(jobs))
                   list.addItem(job.title);
           }));
    qint64 worst = 0;
    for (int step = 0; step < updates; ++step)
        worst = qMax(worst, stallOf([&] {
                         list.item(list.count() / 3)->setText(QStringLiteral("Now printing %1").arg(step));
                         list.insertItem(0, QStringLiteral("Arrived %1.pdf").arg(step));
                     }));
    report("anchor_update", worst);
}

void page(int count, int updates)
{
    test::FakePrintingService service;
    service.printers = {Printer{QStringLiteral("Office"), true}};
    QStackedWidget window; // the home window's page area
    auto *queue = new PrintingQueuePage(service);
    auto *other = new QWidget;
    window.addWidget(other);
    window.addWidget(queue);
    window.resize(1030, 672);
    window.setCurrentWidget(queue);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!service.lastListing() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    test::ScriptedJobList *stream = service.lastListing();
    if (!stream) {
        std::fprintf(stderr, "queue_stall: the page did not follow a printer\n");
        return;
    }

    QList<PrintJob> jobs = queueOf(count);
    report("page_fill", stallOf([&] { stream->send(jobs); }));
    qint64 worst = 0;
    for (int step = 0; step < updates; ++step) {
        advance(jobs, step);
        worst = qMax(worst, stallOf([&] { stream->send(jobs); }));
    }
    report("page_update_shown", worst);

    window.setCurrentWidget(other);
    worst = 0;
    for (int step = updates; step < 2 * updates; ++step) {
        advance(jobs, step);
        worst = qMax(worst, stallOf([&] { stream->send(jobs); }));
    }
    report("page_update_hidden", worst);
    report("page_shown_again", stallOf([&] { window.setCurrentWidget(queue); }));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::applyTheme(ui::ThemeMode::Light);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int updates = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    if (count < 1 || updates < 1) {
        std::fprintf(stderr, "usage: queue_stall [JOBS] [UPDATES]\n");
        return 2;
    }
    std::printf("jobs=%d updates=%d\n", count, updates);
    anchor(count, updates);
    page(count, updates);
    return 0;
}

// The printer listener while nothing happens, on simulated time: HOURS of
// Get-Notifications at the print system's suggested 60 s (a scripted print
// system answering at once), then the same with one state change per read;
// the process's CPU time and resident memory before and after each.
//   events_idle [HOURS]      (bench/events.sh runs it)

#include "event_fakes.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void runFor(const char *label, std::chrono::hours simulated, bool changing)
{
    test::FakeSubscriptionBackend::Script script;
    script.intervalSeconds = 60;
    test::SimulatedTime time;
    const auto end = time.now + simulated;
    PrinterEventSource source([&script] { return std::make_unique<test::FakeSubscriptionBackend>(script); }, {},
                              time.clock(), time.sleeper());
    int events = 0;
    QObject::connect(&source, &PrinterEventSource::eventArrived, [&events] { ++events; });
    int sequence = 0;
    time.onWait = [&] {
        if (time.now >= end) {
            source.stop();
            QCoreApplication::quit();
            return;
        }
        if (changing) { // a queue paused and resumed by turns, on 20 queues
            QMutexLocker lock(&script.mutex);
            ++sequence;
            const std::string printer = "Queue_" + std::to_string(sequence % 20);
            script.answers.push_back({{test::printerNote(sequence, printer.c_str(), sequence % 40 < 20 ? 5 : 3,
                                                         {sequence % 40 < 20 ? "paused" : "none"})},
                                      60,
                                      false});
        }
    };
    const double cpuBefore = cpuSeconds();
    const long rssBefore = residentKb();
    source.start();
    QCoreApplication::exec();
    const PrinterEventSource::Stats stats = source.stats();
    std::printf("%-34s %6d reads %6d events %3lld queues  CPU %7.3f s  RSS %6ld -> %6ld KB\n", label, stats.fetches,
                events, static_cast<long long>(stats.trackedQueues), cpuSeconds() - cpuBefore, rssBefore, residentKb());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int hours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    std::printf("Simulated %d h of the listener at the print system's 60 s interval:\n", hours);
    runFor("idle", std::chrono::hours(hours), false);
    runFor("a change on every read", std::chrono::hours(hours), true);
    runFor("idle, 24 times as long", std::chrono::hours(hours * 24), false);
    return 0;
}

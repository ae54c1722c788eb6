// The printing benchmark's measuring program: the time from the print call to
// the scheduler accepting the job, beside `lp` submitting the same file, in the
// same run and against the same queue.
//   print_submit QUEUE FILE RUNS
// Prints one line per figure (milliseconds, medians of RUNS).

#include "base/blocking_wait.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/printing/native_printing_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

using namespace quillmark;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        QTextStream(stderr) << "usage: print_submit QUEUE FILE RUNS\n";
        return 2;
    }
    const QString &queue = arguments[1];
    const QString &file = arguments[2];
    const int runs = qMax(1, arguments[3].toInt());
    NativePrintingService service([] { return std::make_unique<cups::CupsPrintBackend>(); });
    PrintRequest request;
    request.printer = queue;
    request.filePath = file;
    request.documentName = QStringLiteral("bench");

    auto printCall = [&] {
        QElapsedTimer timer;
        timer.start();
        blockingWait(service.printPdf(request));
        return msSince(timer);
    };
    auto lp = [&] {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(QStringLiteral("lp"),
                      {QStringLiteral("-d"), queue, QStringLiteral("-t"), QStringLiteral("bench"), file});
        process.waitForFinished(30000);
        return process.exitCode() == 0 ? msSince(timer) : -1.0;
    };

    const double first = printCall(); // loads libcups and connects
    QList<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours << printCall();
        theirs << lp();
    }
    QTextStream out(stdout);
    out << QStringLiteral("first print call (loads libcups, connects)   %1\n").arg(first, 8, 'f', 1);
    out << QStringLiteral("print call to accepted                       %1\n").arg(median(ours), 8, 'f', 1);
    out << QStringLiteral("lp, the same file (a process)                %1\n").arg(median(theirs), 8, 'f', 1);
    out << QStringLiteral("ratio print call / lp                        %1  (goal <= 1.2)\n")
               .arg(median(ours) / median(theirs), 8, 'f', 2);
    return 0;
}

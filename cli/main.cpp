// quillmark-cli: Quillmark's checks and tools from the command line.

#include "base/worker_thread.h"
#include "cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmark-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    quillmark::cli::Output io{out, err};
    const int code = quillmark::cli::dispatch(QCoreApplication::arguments(), io);
    out.flush();
    err.flush();
    // A scan can leave its Bluetooth thread inside a call to a stalled BlueZ;
    // it must not run on while the libraries' globals are torn down.
    quillmark::WorkerThread::settleBeforeExit(code);
    return code;
}

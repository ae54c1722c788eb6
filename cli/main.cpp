// quillmark-cli: Quillmark's checks and tools from the command line.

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
    return quillmark::cli::dispatch(QCoreApplication::arguments(), io);
}

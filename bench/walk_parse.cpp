// The SNMP walk parser on the inputs an agent can make long: many rows, long
// object names, long strings, strings that go on over many lines. Prints the
// time per parse and per KB of input for each shape at two sizes, so a cost
// that grows faster than the input shows as a per-KB figure that grows too.
//   walk_parse [repetitions]

#include "printer_health/probe_parsing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>

using namespace quillmark::probe_parsing;

namespace {

struct Shape {
    const char *name;
    std::function<QString(int)> make; // the input at a given scale
    bool supplies;                    // read as the three supply columns too
};

QString indexedRows(int rows, const QString &value)
{
    QString text;
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("SNMPv2-SMI::mib-2.43.11.1.1.6.1.%1 = %2\n").arg(i).arg(value);
    return text;
}

double microsecondsPerParse(const Shape &shape, const QString &input, int repetitions)
{
    QElapsedTimer timer;
    timer.start();
    qsizetype sink = 0;
    for (int i = 0; i < repetitions; ++i) {
        sink += readWalk(input).rows.size();
        if (shape.supplies)
            sink += readSupplies(input, input, input).levels.size();
    }
    const double elapsed = double(timer.nsecsElapsed()) / 1000.0 / repetitions;
    if (sink < 0)
        std::puts(""); // keeps the work from being optimised away
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const QList<Shape> shapes = {
        {"indexed rows (three columns)", [](int n) { return indexedRows(n, QStringLiteral("INTEGER: 42")); }, true},
        {"rows past the row limit", [](int n) { return indexedRows(n * 100, QStringLiteral("INTEGER: 42")); }, false},
        {"digits-only object name", [](int n) { return QString(n * 40, QLatin1Char('7')) + QStringLiteral(" = 1\n"); },
         false},
        {"one long string",
         [](int n) {
             return QStringLiteral("a = STRING: \"") + QString(n * 400, QLatin1Char('x')) + QStringLiteral("\"\n");
         },
         true},
        {"string over many lines",
         [](int n) {
             QString text = QStringLiteral("a = STRING: \"start\n");
             for (int i = 0; i < n * 20; ++i)
                 text += QStringLiteral("more text on a further line\n");
             return text + QStringLiteral("end\"\n");
         },
         true},
        {"hex string over many lines",
         [](int n) {
             QString text = QStringLiteral("a = Hex-STRING: 41 42\n");
             for (int i = 0; i < n * 20; ++i)
                 text += QStringLiteral("41 42 43 44 45 46 47 48\n");
             return text;
         },
         true},
    };
    std::printf("%-30s %8s %10s %12s %10s\n", "input", "scale", "KB", "us/parse", "us/KB");
    for (const Shape &shape : shapes) {
        for (int scale : {50, 500}) {
            const QString input = shape.make(scale);
            const double kb = input.size() / 1024.0;
            const double us = microsecondsPerParse(shape, input, repetitions);
            std::printf("%-30s %8d %10.1f %12.1f %10.2f\n", shape.name, scale, kb, us, us / kb);
        }
    }
    return 0;
}

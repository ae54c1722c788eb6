#include "cli_support.h"
#include "monitoring/queue_metrics.h"
#include "printer_health/printer_ffi_interface.h"

#include <QSaveFile>

namespace quillmark::cli {

namespace {

// Writes the whole text or nothing: the textfile collector may read the file
// at any moment, so it must never see half of it.
bool writeWhole(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // Readable by the exporter, which runs as its own user.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    file.write(bytes);
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int runMetrics(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Write the health of every installed printer in the Prometheus text format, for the node exporter's "
        "textfile collector: whether it can print, its verdict, its supply levels and its queued jobs."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to FILE in one step (never half-written), not stdout."),
                                    QStringLiteral("FILE"));
    parser.addOption(output);
    if (const int done = parseCommandLine(parser, QStringLiteral("metrics"), arguments, io); done >= 0)
        return done;
    if (!parser.positionalArguments().isEmpty()) {
        io.err << kProgram << " metrics: unexpected argument '" << terminalText(parser.positionalArguments().first())
               << "'\n";
        return UsageError;
    }

    const MetricsSnapshot snapshot = blockingWait(collectMetrics(spooler()));
    const QString text = metricsExposition(snapshot);
    if (parser.isSet(output)) {
        QString error;
        if (!writeWhole(parser.value(output), text.toUtf8(), error)) {
            io.err << kProgram << " metrics: cannot write '" << terminalText(parser.value(output))
                   << "': " << terminalText(error) << '\n';
            return Failure;
        }
    } else {
        io.out << text;
    }
    if (!snapshot.schedulerUp) {
        io.err << kProgram << " metrics: the print system did not answer\n";
        return CouldNotCheck;
    }
    return Ok;
}

} // namespace quillmark::cli

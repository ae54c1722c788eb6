#include "base/service_registry.h"
#include "cli_support.h"
#include "monitoring/queue_metrics.h"
#include "printer_health/printer_ffi_interface.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <cstdio>
#include <unistd.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace quillmark::cli {

namespace {

// Writes the whole text or nothing: the textfile collector may read the file
// at any moment, so it must never see half of it. The text goes to a new file
// beside the old one, which replaces it by a rename only once every byte is on
// disk: a full disk leaves the last good file. A rename replaces a symbolic
// link itself, never what it points to; one seen at the path is refused, so
// that a program run as root never writes where someone else's link leads.
bool writeWhole(const QString &path, const QByteArray &bytes, QString &error)
{
    const QFileInfo target(path);
    if (target.isSymLink()) {
        error = QStringLiteral("it is a symbolic link");
        return false;
    }
    if (target.exists() && !target.isFile()) {
        error = QStringLiteral("it is not a regular file");
        return false;
    }
    // Readable by the exporter, which runs as its own user; an existing file
    // keeps the mode it was given.
    const QFileDevice::Permissions mode = target.exists()
        ? target.permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

    // A hidden name the collector skips (it reads only *.prom).
    QTemporaryFile file(
        target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush()
#ifdef Q_OS_UNIX
        && ::fsync(file.handle()) == 0
#endif
        ;
    if (!written) {
        error =
            file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setPermissions(mode);
    file.close();
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#else
    std::error_code renamed;
    std::filesystem::rename(file.fileName().toStdWString(), path.toStdWString(), renamed);
    if (renamed) {
        error = QString::fromStdString(renamed.message());
        return false;
    }
#endif
    file.setAutoRemove(false);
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

    ServiceRegistry &registry = platform();
    const MetricsSnapshot snapshot =
        blockingWait(collectMetrics(spooler(), registry.get<NameResolver>(), registry.get<PrinterDevice>()));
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

#pragma once

// What the commands of quillmark-cli share: option parsing with the common
// exit codes, the platform's services, and text made safe for a terminal.

#include "base/blocking_wait.h"
#include "base/record.h"
#include "cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QVariantList>

#include <chrono>

namespace quillmark {
class PrintJobStream;
class ServiceRegistry;
class Spooler;
} // namespace quillmark

namespace quillmark::cli {

inline const QString kProgram = QStringLiteral("quillmark-cli");

// Parses a command's own options; prints help or a usage error as needed.
// Returns -1 when the command should go on, else the exit code.
int parseCommandLine(QCommandLineParser &parser, const QString &name, const QStringList &arguments, Output &io);
// The same with `--json` and at most `maxPositional` positional arguments.
int parseWithJson(QCommandLineParser &parser, const QCommandLineOption &json, const QString &name,
                  const QStringList &arguments, int maxPositional, Output &io);

// The platform's services, registered on first use.
ServiceRegistry &platform();
Spooler &spooler();

QVariantList variantList(const QStringList &texts);

// Text from outside (printer, host and job names, device texts) made safe to
// print on a terminal: control characters (ESC, BEL, CR, LF, DEL, C1) and the
// bidirectional overrides show as visible escapes (\x1b, \u202e) instead of
// acting on the terminal. JSON output needs none of this: it escapes them.
QString terminalText(const QString &text);

// Follows a job's stream to its end (or `limit`), one status per line, or one
// JSON object (`json` with the job's facts added) at the end. Ok when it printed.
int followJob(PrintJobStream &stream, const QString &command, const QString &printer, Record json,
              std::chrono::milliseconds limit, bool asJson, Output &io);

// The commands, one file each.
int runHealth(const QStringList &arguments, Output &io);
int runHealthNative(const QStringList &arguments, Output &io);
int runDiscover(const QStringList &arguments, Output &io);
int runPrint(const QStringList &arguments, Output &io);
int runJobs(const QStringList &arguments, Output &io);
int runHwinfo(const QStringList &arguments, Output &io);
int runMetrics(const QStringList &arguments, Output &io);
int runWatch(const QStringList &arguments, Output &io);
int runAddPrinter(const QStringList &arguments, Output &io);
int runResume(const QStringList &arguments, Output &io);
int runCancelJobs(const QStringList &arguments, Output &io);
int runTestPage(const QStringList &arguments, Output &io);

} // namespace quillmark::cli

/*
 * Samples the system and prints the result, either as sections of labelled rows or as one JSON
 * object per line. runHwinfo reads the options and blocks on runPasses, which discards a first
 * snapshot as the baseline, then fetches, prints and flushes, once or for as long as it watches.
 * In text mode one HardwareInfoData lives across the passes and is refilled from each snapshot, or
 * from fallback facts when there is none. JSON mode bypasses it and prints the snapshot itself.
 */
#include "base/service_registry.h"
#include "cli_support.h"
#include "hardware_info/hardware_info_data.h"
#include "platform/sysinfo/snapshot_source.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QTimer>

namespace quillmark::cli {

namespace {

constexpr std::chrono::milliseconds kWatchPeriod{2000};
// Between the pass that sets the baseline and the one printed, so that the
// CPU load and network rates describe the moment, not the time since boot.
constexpr std::chrono::milliseconds kRateSpan{500};

// The timer is a local of the coroutine, so it lives in the frame until the await has resumed; the
// event loop keeps running meanwhile.
QCoro::Task<> pause(std::chrono::milliseconds span)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(span);
    co_await timer;
}

// The snapshot as one JSON object, its properties in the script's order.
QString snapshotJson(const QJsonObject &snapshot)
{
    QStringList members;
    QStringList names = snapshotPropertyNames();
    // Properties the known order does not list go after it, so that none is dropped.
    for (const QString &key : snapshot.keys())
        if (!names.contains(key))
            names << key;
    for (const QString &name : names) {
        if (!snapshot.contains(name))
            continue;
        // QJsonObject sorts its keys, so one object holding everything would lose the wanted
        // order. Each property is therefore serialised alone and its outer braces cut off: {"A":1}
        // is 7 bytes, and mid(1, 5) leaves "A":1 to be joined.
        QJsonObject single{{name, snapshot.value(name)}};
        const QByteArray text = QJsonDocument(single).toJson(QJsonDocument::Compact);
        members << QString::fromUtf8(text.mid(1, text.size() - 2));
    }
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

void printGroup(Output &io, const QString &title, const InfoGroup &group)
{
    const QList<InfoGroup::Row> rows = group.visibleRows();
    if (rows.isEmpty())
        return;
    io.out << '\n' << title << '\n';
    // The label is padded to 24 characters with its colon; a longer one is not cut but pushes its
    // value to the right.
    for (const InfoGroup::Row &row : rows)
        io.out << "  " << (row.first + QLatin1Char(':')).leftJustified(24) << terminalText(row.second) << '\n';
}

// The page's header and sections, rows hidden as the page hides them.
void printPage(Output &io, const HardwareInfoData &data)
{
    const QString unknown = QStringLiteral("Unknown");
    io.out << "Computer Name:    " << terminalText(data.osInfo.value(QStringLiteral("Computer Name")).value_or(unknown))
           << '\n'
           << "Operating System: " << terminalText(data.osInfo.value(QStringLiteral("Edition")).value_or(unknown))
           << ' ' << terminalText(data.osInfo.value(QStringLiteral("Architecture")).value_or(unknown)) << '\n';
    printGroup(io, QStringLiteral("System Performance"), data.performanceInfo);
    printGroup(io, QStringLiteral("Hardware: Core"), data.coreHardwareInfo);
    printGroup(io, QStringLiteral("Hardware: Advanced"), data.advancedHardwareInfo);
    printGroup(io, QStringLiteral("Network"), data.networkInfo);
    printGroup(io, QStringLiteral("System Insights"), data.insightsInfo);
    printGroup(io, QStringLiteral("OS Info"), data.osInfo);
}

// Holds `source` and `io` by reference, so both must outlive the task; runHwinfo ensures this by
// blocking on it.
QCoro::Task<int> runPasses(SnapshotSource &source, bool asJson, bool watch, Output &io)
{
    HardwareInfoData data;
    QCoro::Task<std::optional<QJsonObject>> baseline = source.fetchSnapshot();
    co_await baseline;
    QCoro::Task<> waiting = pause(kRateSpan);
    co_await waiting;
    for (int pass = 0;; ++pass) {
        QCoro::Task<std::optional<QJsonObject>> fetching = source.fetchSnapshot();
        const std::optional<QJsonObject> snapshot = co_await fetching;
        if (asJson) {
            if (!snapshot) {
                io.err << kProgram << " hwinfo: no system snapshot could be taken\n";
                // While watching, a failed sample costs only its own line: the error is reported
                // and the next pass tries again.
                if (!watch)
                    co_return CouldNotCheck;
            } else {
                io.out << snapshotJson(*snapshot) << '\n';
            }
        } else {
            PassFigures figures;
            if (snapshot) {
                figures = applySnapshot(data, *snapshot);
            } else {
                QCoro::Task<FallbackFacts> reading = source.readFallbackFacts();
                figures = applyFallback(data, co_await reading);
            }
            applyPassFigures(data, figures);
            if (pass > 0)
                io.out << "\n----\n";
            printPage(io, data);
        }
        io.out.flush();
        if (!watch)
            co_return Ok;
        // The period starts after printing, so samples are 2 seconds apart plus the time a pass
        // takes.
        QCoro::Task<> next = pause(kWatchPeriod);
        co_await next;
    }
}

} // namespace

int runHwinfo(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Show this computer's hardware, system and network facts as the Hardware Info page shows them."));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("Take a new sample every 2 seconds until interrupted."));
    parser.addOption(watch);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print the system snapshot object itself (one line per sample)."));
    // A result of 0 or more is an exit code to return at once; a negative one means carry on.
    if (const int done = parseWithJson(parser, json, QStringLiteral("hwinfo"), arguments, 0, io); done >= 0)
        return done;
    return blockingWait(runPasses(platform().get<SnapshotSource>(), parser.isSet(json), parser.isSet(watch), io));
}

} // namespace quillmark::cli

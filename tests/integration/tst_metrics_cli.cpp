// `quillmark-cli metrics` over the test services' schedulers, checked by the
// monitoring system's own tool (promtool, from Debian's prometheus package),
// and the format's escaping of names with quotes, backslashes and newlines.

#include "monitoring/queue_metrics.h"
#include "test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

namespace {

// The exit code also carries failures of the call itself: -1 means the program did not start or
// did not finish in time, -2 that it crashed.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects both outputs. With a server name the child gets
// CUPS_SERVER set in its own copy of the environment; with none it inherits this process's
// environment unchanged.
Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
        const QString &cupsServer = {})
{
    QProcess process;
    if (!cupsServer.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    process.write(input);
    // Closing the input tells a program that reads it, such as promtool, that the text is
    // complete; otherwise it would wait until the time limit.
    process.closeWriteChannel();
    // The default result has exit code -1, so a comparison with any expected code fails.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// The extra arguments follow the subcommand, as in "metrics --output file".
Run metrics(const QString &cupsServer, const QStringList &extra = {})
{
    return run(qEnvironmentVariable("QUILLMARK_CLI"), QStringList{QStringLiteral("metrics")} + extra, {}, cupsServer);
}

// promtool's verdict on a text: empty when it passes.
QString promtoolProblems(const QByteArray &text)
{
    const Run checked = run(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")}, text);
    // Exit code 0 is not enough: anything promtool prints counts as a problem too.
    if (checked.exitCode == 0 && checked.err.trimmed().isEmpty() && checked.out.trimmed().isEmpty())
        return {};
    // The exit code is always appended, so a failure without any output, such as a promtool that
    // did not start, still gives a text that is not empty.
    return QString::fromUtf8(checked.out + checked.err) + QStringLiteral(" (exit %1)").arg(checked.exitCode);
}

// The file's mode bits, without what they mean for the user running the test.
QFile::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace

class TestMetricsCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("QUILLMARK_CLI").isEmpty());
        QVERIFY2(run(QStringLiteral("promtool"), {QStringLiteral("--version")}).exitCode == 0,
                 "promtool is missing: scripts/install-deps test installs it");
    }

    void schedulersPassPromtool_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three queues, one stopped, one with problems")
            << qEnvironmentVariable("CUPS_SERVER")
            << QStringList{"quillmark_scheduler_up 1",
                           "quillmark_printer_up{printer=\"Office_HP_9015\"} 1",
                           "quillmark_printer_up{printer=\"Stopped_Canon_MF643\"} 0",
                           "quillmark_printer_verdict{printer=\"Office_HP_9015\",verdict=\"Health\"} 1",
                           "quillmark_printer_verdict{printer=\"Problem_Brother_L2350\",verdict=\"Critical\"} 1",
                           "quillmark_printer_status_info{printer=\"Problem_Brother_L2350\",status=\"No paper\"} 1",
                           "quillmark_jobs_queued{printer=\"Office_HP_9015\"} "};
        QTest::newRow("supply levels from the device")
            << qEnvironmentVariable("QUILLMARK_TEST_LAB_CUPS_SERVER")
            << QStringList{"quillmark_scheduler_up 1", "quillmark_supply_level_percent{printer=\"Lab_Office_Markers\",",
                           // A queue that holds levels but no names: each named as the health page names it.
                           "quillmark_supply_level_percent{printer=\"Lab_Inkjet_MFC_5320\",supply=\"Supply #1\"} 60",
                           "quillmark_supply_level_percent{printer=\"Lab_Inkjet_MFC_5320\",supply=\"Supply #4\"} 5"};
        QTest::newRow("no queues") << qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER")
                                   << QStringList{"quillmark_scheduler_up 1"};
    }
    void schedulersPassPromtool()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, lines);
        const Run result = metrics(server);
        QCOMPARE(result.exitCode, 0);
        const QString text = QString::fromUtf8(result.out);
        for (const QString &line : lines)
            QVERIFY2(text.contains(QLatin1Char('\n') + line) || text.startsWith(line), qPrintable(line + "\n" + text));
        const QString problems = promtoolProblems(result.out);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Names a device may send: CUPS allows none of these characters in a queue
    // name, but supply names and other schedulers' names carry them.
    void awkwardNamesPassPromtool()
    {
        QueueMetrics queue{QStringLiteral("Front \"desk\"\\\nsecond line"),
                           true,
                           true,
                           Verdict::Good,
                           QStringLiteral("Low \"toner\""),
                           2,
                           {}};
        queue.supplies = {{QStringLiteral("Black \"XL\" \\ toner\ncartridge"), 12, {}},
                          {QString(400, QLatin1Char('\\')), 50, {}}};
        const QByteArray text = metricsExposition(MetricsSnapshot{true, {queue}}).toUtf8();
        QVERIFY(text.contains("printer=\"Front \\\"desk\\\"\\\\\\nsecond line\""));
        const QString problems = promtoolProblems(text);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Written in one step for the textfile collector; a scheduler that does
    // not answer still gives a file that says so, and exit 3.
    void outputFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("quillmark.prom"));
        QCOMPARE(metrics(qEnvironmentVariable("CUPS_SERVER"), {QStringLiteral("--output"), file}).exitCode, 0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("quillmark_printer_up{printer=\"Office_HP_9015\"} 1"));
        QVERIFY(written.permissions() & QFile::ReadOther); // the exporter runs as its own user

        // No scheduler is expected on this port. The same file is used again, so the check below
        // also shows that the earlier contents were replaced.
        const Run down = metrics(QStringLiteral("localhost:1"), {QStringLiteral("--output"), file});
        QCOMPARE(down.exitCode, 3);
        QVERIFY(down.err.contains("did not answer"));
        written.close();
        // Opened again by its path, since a handle from before could still refer to the replaced
        // file.
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("\nquillmark_scheduler_up 0\n"));

        // The scheduler answers here but the target's folder does not exist, so the failed write
        // must give 1, distinct from the 3 for a silent scheduler.
        QCOMPARE(metrics(qEnvironmentVariable("CUPS_SERVER"), {QStringLiteral("--output"), dir.filePath("no/such/dir")})
                     .exitCode,
                 1);
    }

    // Run as root by a timer, the writer must never write where someone
    // else's link leads, nor change who may read an existing file.
    void neverWritesThroughALinkAndKeepsTheMode()
    {
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("victim"));
        QFile precious(victim);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("precious\n");
        precious.close();
        QVERIFY(precious.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const QString link = dir.filePath(QStringLiteral("quillmark.prom"));
        QVERIFY(QFile::link(victim, link));

        const Run throughLink = metrics(qEnvironmentVariable("CUPS_SERVER"), {QStringLiteral("--output"), link});
        QCOMPARE(throughLink.exitCode, 1);
        QVERIFY2(throughLink.err.contains("symbolic link"), throughLink.err.constData());
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("precious\n"));
        QCOMPARE(modeOf(victim), QFile::ReadOwner | QFile::WriteOwner);

        QVERIFY(QFile::remove(link));
        const QString existing = dir.filePath(QStringLiteral("group.prom"));
        QFile groupOnly(existing);
        QVERIFY(groupOnly.open(QIODevice::WriteOnly));
        groupOnly.close();
        const QFile::Permissions ownerAndGroup = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(groupOnly.setPermissions(ownerAndGroup));
        QCOMPARE(metrics(qEnvironmentVariable("CUPS_SERVER"), {QStringLiteral("--output"), existing}).exitCode, 0);
        QCOMPARE(modeOf(existing), ownerAndGroup);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
    }

    // On a full file system (a tiny one of its own, in a private mount
    // namespace) the last good file stays, and the run fails with the reason.
    void aFullDiskKeepsTheLastGoodFile()
    {
        QTemporaryDir dir;
        const QString script = QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99\n"
                                              "printf 'quillmark_scheduler_up 1\\n' > \"$1/quillmark.prom\"\n"
                                              "dd if=/dev/zero of=\"$1/fill\" bs=4k 2>/dev/null\n"
                                              "CUPS_SERVER=\"$3\" \"$2\" metrics --output \"$1/quillmark.prom\"\n"
                                              "echo \"exit=$?\"\n"
                                              "cat \"$1/quillmark.prom\"\n"
                                              "ls -A \"$1\"\n");
        const Run full =
            run(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                 dir.path(), qEnvironmentVariable("QUILLMARK_CLI"), qEnvironmentVariable("CUPS_SERVER")});
        QCOMPARE(full.exitCode, 0);
        QVERIFY2(full.err.contains("No space left on device"), full.err.constData());
        QCOMPARE(full.out, QByteArray("exit=1\nquillmark_scheduler_up 1\nfill\nquillmark.prom\n"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestMetricsCli)
#include "tst_metrics_cli.moc"

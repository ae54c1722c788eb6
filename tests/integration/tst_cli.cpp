// quillmark-cli run as a user runs it: exit codes, help, version, JSON output.

#include "test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

#include <sys/statvfs.h>

namespace {

// Starts the executable named by QUILLMARK_CLI as a child process and judges it from outside, by
// its exit code, standard output and standard error. The tests go through runCli, which waits for
// the process to end and packs the three results into a Run; only the watch test drives a QProcess
// itself, because that command prints until it is killed. The defaults of the fields stand for a
// run that did not finish. The tests share no state, and the settings one needs reach the child
// through its environment alone.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Lays `extra` over this process's own environment, so the child keeps PATH and the like while a
// test's variables win. The exit code is -2 after a crash and -1 when the process did not start or
// still ran after 30 seconds, so neither can pass for an expected 0 or 2.
Run runCli(const QStringList &arguments, const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("QUILLMARK_CLI"), arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs no test function after a failed initTestCase, so a missing variable is reported
    // once and not by every row.
    void initTestCase() { QVERIFY(!qEnvironmentVariable("QUILLMARK_CLI").isEmpty()); }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "settings"
                              << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "quillmark-cli 1.0.0.3"
                                 << "";
        QTest::newRow("no command") << QStringList{} << 2 << ""
                                    << "Usage: quillmark-cli";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                         << "unknown command 'frobnicate'";
        QTest::newRow("unknown option") << QStringList{"settings", "--frob"} << 2 << ""
                                        << "frob";
        QTest::newRow("stray argument") << QStringList{"settings", "extra"} << 2 << ""
                                        << "unexpected argument 'extra'";
        QTest::newRow("command help") << QStringList{"settings", "--help"} << 0 << "--json"
                                      << "";
        QTest::newRow("hwinfo help") << QStringList{"hwinfo", "--help"} << 0 << "--watch"
                                     << "";
        QTest::newRow("hwinfo stray argument") << QStringList{"hwinfo", "cpu"} << 2 << ""
                                               << "unexpected argument 'cpu'";
    }
    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(stdoutHas), qPrintable(run.out));
        QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
    }

    // Searches the whole output for the key's value, so a leak under any other name fails too.
    // `(set)` then shows that the key was read and replaced, not overlooked.
    void settingsAsJsonHidesTheSecret()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QUILLMARK_CATALOG_API_KEY"), QStringLiteral("top-secret-value"));
        env.insert(QStringLiteral("QUILLMARK_SUPPORT_EMAIL"), QStringLiteral("desk@example.org"));
        const Run run = runCli({QStringLiteral("settings"), QStringLiteral("--json")}, env);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.out.contains(QStringLiteral("top-secret-value")));
        // Output that is not JSON parses to an empty object, so the comparisons below fail on it.
        const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(object.value(QStringLiteral("catalog/api_key")).toString(), QStringLiteral("(set)"));
        QCOMPARE(object.value(QStringLiteral("support/email")).toString(), QStringLiteral("desk@example.org"));
        QCOMPARE(object.value(QStringLiteral("snmp/communities")).toString(), QStringLiteral("public"));

        const Run text = runCli({QStringLiteral("settings")}, env);
        QCOMPARE(text.exitCode, 0);
        QVERIFY(text.out.contains(QStringLiteral("desk@example.org")));
        QVERIFY(!text.out.contains(QStringLiteral("top-secret-value")));
    }

    // This machine's snapshot: the object itself, and the page's rows as text.
    void hwinfo()
    {
        const Run json = runCli({QStringLiteral("hwinfo"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        const QJsonObject snapshot = QJsonDocument::fromJson(json.out.toUtf8()).object();
        // hwinfoWatchKeepsSampling checks the same count on each line: a property added to the
        // snapshot changes both.
        QCOMPARE(snapshot.size(), 46); // every property, and what files take of the disk
        QCOMPARE(snapshot.value(QStringLiteral("ComputerName")).toString(), QSysInfo::machineHostName());
        // Checked on the raw text, because QJsonObject sorts its keys and loses the order they
        // were written in.
        QVERIFY(json.out.startsWith(QStringLiteral("{\"CpuLoad\":"))); // in the script's order

        const Run text = runCli({QStringLiteral("hwinfo")});
        QCOMPARE(text.exitCode, 0);
        QVERIFY(text.out.startsWith(QStringLiteral("Computer Name:    ") + QSysInfo::machineHostName()));
        for (const char *heading : {"\nSystem Performance\n", "\n  Memory Usage:", "\nOS Info\n"})
            QVERIFY2(text.out.contains(QLatin1String(heading)), qPrintable(text.out));
        QVERIFY(!text.out.contains(QStringLiteral("N/A")));

        // The disk in use as df reads it: the blocks kept for the system are
        // neither used nor free for users.
        struct statvfs root {};
        QCOMPARE(statvfs("/", &root), 0);
        // Example: of 1000 blocks with 300 free, 250 of them open to users, 700 are used, and the
        // share is 700 / (700 + 250) = 73.7 %, not the 70 % of all blocks.
        const double used = double(root.f_blocks - root.f_bfree);
        const double df = used / (used + double(root.f_bavail)) * 100.0;
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("Disk Usage \\(/\\):\\s+([\\d.]+)%")).match(text.out);
        QVERIFY2(shown.hasMatch(), qPrintable(text.out));
        // The command and this test read the disk at different moments, so files written in
        // between may shift the figure a little.
        QVERIFY2(qAbs(shown.captured(1).toDouble() - df) < 0.2, qPrintable(shown.captured(0)));
    }

    void hwinfoWatchKeepsSampling()
    {
        QProcess process;
        process.start(qEnvironmentVariable("QUILLMARK_CLI"),
                      {QStringLiteral("hwinfo"), QStringLiteral("--watch"), QStringLiteral("--json")});
        QVERIFY(process.waitForStarted(10000));
        QByteArray lines;
        // Output arrives in pieces of any size, so this appends until two newlines are there or
        // ten seconds pass without new data.
        while (lines.count('\n') < 2 && process.waitForReadyRead(10000))
            lines += process.readAllStandardOutput();
        process.kill();
        process.waitForFinished(10000);
        // Without trimmed() the last newline would add an empty entry at the end.
        const QList<QByteArray> samples = lines.trimmed().split('\n');
        QCOMPARE(samples.size(), 2);
        for (const QByteArray &sample : samples)
            QCOMPARE(QJsonDocument::fromJson(sample).object().size(), 46);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestCli)
#include "tst_cli.moc"

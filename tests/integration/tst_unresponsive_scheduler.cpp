// A print scheduler that accepts connections and never answers, and one that
// drops every connection (as one killed mid-run does): the checks end within
// their bounds and say what happened.

#include "discovery_fakes.h"
#include "health_fakes.h"
#include "platform/cups/cups_spooler_backend.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_view_model.h"
#include "test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// Accepts (the kernel does, even before accept()) and never answers.
struct SilentScheduler {
    QTcpServer server;
    // listen() is given no port, so the system picks a free one. address() is therefore meaningful
    // only once this constructor has run.
    SilentScheduler() { server.listen(QHostAddress::LocalHost); }
    QString address() const { return QStringLiteral("localhost:%1").arg(server.serverPort()); }
};

// Takes each connection and closes it at once.
struct DroppingScheduler {
    QTcpServer server;
    int connections = 0;
    DroppingScheduler()
    {
        server.listen(QHostAddress::LocalHost);
        // The handler runs only while this thread's event loop turns, which QCoro::waitFor() in
        // runAgainst() sees to.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // Drains whatever has queued up by the time the signal is handled; a null pointer ends
            // the loop.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++connections;
                socket->abort();
                // The server owns its sockets and would otherwise keep each closed one until it is
                // destroyed itself.
                socket->deleteLater();
            }
        });
    }
    QString address() const { return QStringLiteral("localhost:%1").arg(server.serverPort()); }
};

// Flattens the steps to "status detail" under their id, so one comparison covers both: status
// "failed" with detail "no answer" becomes "failed no answer". A repeated id keeps its last step,
// and an absent one reads as an empty string.
QHash<QString, QString> stepsById(const PrinterHealthViewModel &model)
{
    QHash<QString, QString> steps;
    for (const DiagnosticStep &step : model.diagnosticsSteps())
        steps.insert(step.id, step.status + QLatin1Char(' ') + step.detail);
    return steps;
}

} // namespace

class TestUnresponsiveScheduler : public QObject {
    Q_OBJECT
private:
    // A run over the real CUPS backend with short limits against `server`.
    static std::unique_ptr<PrinterHealthViewModel> runAgainst(NativeSpooler &spooler, test::FakeProbeToolkit &toolkit)
    {
        // These three fakes end with this function while the model lives on, so callers read its
        // finished results and start no further run on it. The spooler and the toolkit belong to
        // the caller.
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        test::FakeServiceBrowser browser;
        auto model = std::make_unique<PrinterHealthViewModel>(spooler, ProbeSeams{toolkit, resolver, device, browser});
        // Blocks in a nested event loop until the run is over. It sets no time limit of its own,
        // so the backend's limits have to end the run.
        QCoro::waitFor(model->runHealthCheck(QStringLiteral("Office")));
        return model;
    }

private Q_SLOTS:
    void aSilentSchedulerIsWaitedForOnce()
    {
        // Declared first and so destroyed last: the port stays open for as long as the spooler and
        // the model exist.
        SilentScheduler scheduler;
        qputenv("CUPS_SERVER", scheduler.address().toUtf8());
        cups::CupsSpoolerBackend::Timeouts timeouts;
        // The expected message below quotes this limit: 1000 ms appears there as "1 s", so the two
        // change together.
        timeouts.response = 1000ms;
        NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>(timeouts), SpoolerTimings{0, 0});
        test::FakeProbeToolkit toolkit;
        const auto model = runAgainst(spooler, toolkit);

        QVERIFY(model->diagnosticsSummary().has_value());
        const QHash<QString, QString> steps = stepsById(*model);
        const QString notAnswering = QStringLiteral("The print scheduler at %1 is not answering (no answer within 1 s)")
                                         .arg(scheduler.address());
        QCOMPARE(steps.value("enum"), QStringLiteral("failed ") + notAnswering);
        QCOMPARE(steps.value("spooler"), QStringLiteral("failed CUPS not answering: ") + notAnswering);
        QCOMPARE(steps.value("permissions"), QStringLiteral("failed Not checked: the print system did not answer"));
        // One wait for the whole run: the calls after the first failed at once.
        int connections = 0;
        // Nothing takes sockets during the run, so Qt's pending queue serves as the tally. A
        // client that gave up and closed its end is still counted, which is how a second attempt
        // would show.
        while (scheduler.server.hasPendingConnections()) {
            delete scheduler.server.nextPendingConnection();
            ++connections;
        }
        QCOMPARE(connections, 1);
    }

    void aSchedulerThatDropsEveryConnection()
    {
        DroppingScheduler scheduler;
        qputenv("CUPS_SERVER", scheduler.address().toUtf8());
        NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>(), SpoolerTimings{0, 0});
        test::FakeProbeToolkit toolkit;
        const auto model = runAgainst(spooler, toolkit);
        const QHash<QString, QString> steps = stepsById(*model);
        // Only the prefix is compared; the reason after it is left open.
        QVERIFY2(steps.value("spooler").startsWith(QStringLiteral("failed CUPS not answering: ")),
                 qPrintable(steps.value("spooler")));
        // Not a matter of permissions.
        QVERIFY(!steps.value("permissions").contains(QStringLiteral("check permissions")));
        QVERIFY(!model->lastReport()->logs.join('\n').contains(QStringLiteral("OpenPrinter failed")));
    }

    void theCommandLineEndsAndSaysSo()
    {
        // waitForFinished() below runs no event loop for this server. The kernel's backlog
        // completes the handshakes, which is enough for the clients to connect and wait.
        SilentScheduler scheduler;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), scheduler.address());
        env.insert(QStringLiteral("MIBS"), QString());
        QProcess printers;
        QProcess health;
        for (QProcess *process : {&printers, &health})
            process->setProcessEnvironment(env);
        // Both programs are started before either is waited for, so their waits overlap. If
        // QUILLMARK_CLI is unset, nothing starts and the first waitForFinished() returns false.
        printers.start(qEnvironmentVariable("QUILLMARK_CLI"), {QStringLiteral("printers")});
        health.start(qEnvironmentVariable("QUILLMARK_CLI"), {QStringLiteral("health"), QStringLiteral("--json")});
        // Bounds against a hang of the test, far above what the checks take.
        QVERIFY(printers.waitForFinished(60000));
        QVERIFY(health.waitForFinished(60000));

        // Reading empties the channel, so the text is kept for the two checks that use it.
        const QByteArray printersErrors = printers.readAllStandardError();
        QVERIFY2(printers.exitCode() == 3, printersErrors.constData());
        QVERIFY(printersErrors.contains("is not answering"));
        // An unanswered query must not pass for an empty printer list.
        QVERIFY(!printers.readAllStandardOutput().contains("No printers are installed"));

        QVERIFY2(health.exitCode() == 1, health.readAllStandardError().constData());
        // Output that isn't valid JSON gives an empty object here, and the verdict comparison then
        // fails.
        const QJsonObject result = QJsonDocument::fromJson(health.readAllStandardOutput()).object();
        QCOMPARE(result.value(QStringLiteral("verdict")).toString(), QStringLiteral("Critical"));
        // Starts false, so a report with no "spooler" step fails the test as well.
        bool serviceFailed = false;
        for (const QJsonValue step : result.value(QStringLiteral("steps")).toArray()) {
            const QJsonObject object = step.toObject();
            if (object.value(QStringLiteral("id")).toString() == QLatin1String("spooler"))
                serviceFailed = object.value(QStringLiteral("status")).toString() == QLatin1String("failed")
                    && object.value(QStringLiteral("detail")).toString().contains(QStringLiteral("not answering"));
        }
        QVERIFY(serviceFailed);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestUnresponsiveScheduler)
#include "tst_unresponsive_scheduler.moc"

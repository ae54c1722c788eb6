// Peers that misbehave on purpose: an SNMP agent whose tables flood the
// walker, a web interface whose body never ends, a scheduler with hundreds of
// queues and a queue with thousands of jobs. Each must end in bounded time
// with a state, a notice or a log line, and what is read must stay bounded.

#include "base/blocking_wait.h"
#include "cli_run.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/printing/native_printing_service.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "platform/spooler/spooler_backend.h"
#include "printer_health/diagnostic_probes.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/probe_parsing.h"
#include "test_main.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cups/cups.h>

using namespace quillmark;
using test::CliRun;
using test::runCli;
using namespace std::chrono_literals;

namespace {

// A hang guard, not a speed figure: far beyond any time limit of the code.
constexpr qint64 kHangMs = 60000;

// One IPP request to a scheduler given as "host:port"; whether it succeeded.
bool ippRequest(const QString &server, ipp_t *request, const char *resource = "/admin/")
{
    const QStringList hostPort = server.split(QLatin1Char(':'));
    http_t *http = httpConnect2(qPrintable(hostPort[0]), hostPort[1].toInt(), nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 10000, nullptr);
    if (!http) {
        ippDelete(request);
        return false;
    }
    ipp_t *response = cupsDoRequest(http, request, resource);
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(response);
    httpClose(http);
    return ok;
}

ipp_t *printerRequest(ipp_op_t operation, const QString &server, const QString &queue)
{
    ipp_t *request = ippNewRequest(operation);
    const QString uri = QStringLiteral("ipp://%1/printers/%2").arg(server, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, qPrintable(uri));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

bool addRawQueue(const QString &server, const QString &queue)
{
    ipp_t *request = printerRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, server, queue);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "file:///dev/null");
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    return ippRequest(server, request);
}

bool deleteQueue(const QString &server, const QString &queue)
{
    return ippRequest(server, printerRequest(IPP_OP_CUPS_DELETE_PRINTER, server, queue));
}

// A job that holds forever without a document: it stays in the queue.
bool addHeldJob(const QString &server, const QString &queue, int number)
{
    ipp_t *request = printerRequest(IPP_OP_CREATE_JOB, server, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 qPrintable(QStringLiteral("flood %1").arg(number)));
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    return ippRequest(server, request, qPrintable(QStringLiteral("/printers/") + queue));
}

QString floodQueue(int number)
{
    return QStringLiteral("Flood_%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestAdversarialPeers : public QObject {
    Q_OBJECT
private:
    QString m_emptyServer = qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER");
    QString m_labServer = qEnvironmentVariable("QUILLMARK_TEST_LAB_CUPS_SERVER");
    QtProbeToolkit m_toolkit;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!m_emptyServer.isEmpty() && !m_labServer.isEmpty(), "test services not started"); }

    // 100 000 rows, or rows of 60 000 characters (as long as one SNMP answer
    // over UDP can be; no agent can send a longer string): the walk is
    // stopped at its output limit and read to at most its row limit.
    void aFloodingAgentIsCutOff_data()
    {
        QTest::addColumn<QString>("oid");
        QTest::newRow("100 000 levels") << snmp_oids::supplyLevels;
        QTest::newRow("60 000-character descriptions") << snmp_oids::supplyDescriptions;
    }
    void aFloodingAgentIsCutOff()
    {
        QFETCH(QString, oid);
        // Time enough for the agent to reach the output limit on a busy machine.
        ProbeTimings timings;
        timings.snmpWalk = 120s;
        QElapsedTimer clock;
        clock.start();
        const WalkResult walk = blockingWait(DiagnosticProbes::snmpWalk(
            m_toolkit, timings, QStringLiteral("snmpwalk"), test::labAddress(15), oid, {QStringLiteral("public")}));
        QVERIFY2(clock.elapsed() < 2 * kHangMs, "the walk ends");
        QCOMPARE(walk.version, QStringLiteral("v2c"));
        QVERIFY2(walk.output.size() <= timings.snmpOutputBytes, qPrintable(QString::number(walk.output.size())));
        QVERIFY2(walk.logs.join(u'\n').contains(QLatin1String("was cut after")), qPrintable(walk.logs.join(u'\n')));
        const probe_parsing::WalkReading reading = probe_parsing::readWalk(walk.output);
        QVERIFY(!reading.rows.isEmpty());
        QVERIFY(reading.rows.size() <= probe_parsing::kMaxWalkRows);
    }

    // The whole check of that printer, whose web page also never ends.
    void aHealthRunOfTheFloodingPrinterEndsWithItsVerdict()
    {
        const CliRun run =
            runCli({QStringLiteral("health"), QStringLiteral("Lab_Flood_7000"), QStringLiteral("--json")}, m_labServer);
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, run.err.constData());
        const QJsonObject report = QJsonDocument::fromJson(run.out).object();
        QVERIFY2(!report.isEmpty(), run.out.left(400).constData());
        const QString logs = QJsonDocument(report.value(QStringLiteral("logs")).toArray()).toJson();
        // The long descriptions reach the output limit within a few rows (the
        // levels may meet the walk's time limit first on a busy machine).
        QVERIFY2(logs.contains(QStringLiteral("the answer to %1 was cut after").arg(snmp_oids::supplyDescriptions)),
                 qPrintable(logs.left(2000)));
        QVERIFY2(run.out.size() < 2 * 1024 * 1024, "the report stays small");
    }

    // A HEAD answered with a body that never ends: the head is enough.
    void aWebPageThatNeverEndsIsOnlyHeaded()
    {
        QElapsedTimer clock;
        clock.start();
        const HttpHeadOutcome head = blockingWait(
            m_toolkit.httpHead(QUrl(QStringLiteral("http://%1/").arg(test::labAddress(15))), 3000ms, 5000ms));
        QVERIFY2(clock.elapsed() < kHangMs, "the head ends");
        QCOMPARE(head.status.value_or(0), 200);
    }

    void aSchedulerWithTwoHundredQueues()
    {
        for (int i = 0; i < 200; ++i)
            QVERIFY2(addRawQueue(m_emptyServer, floodQueue(i)), qPrintable(floodQueue(i)));
        const auto removeQueues = qScopeGuard([this] {
            for (int i = 0; i < 200; ++i)
                deleteQueue(m_emptyServer, floodQueue(i));
        });

        const CliRun listed = runCli({QStringLiteral("printers"), QStringLiteral("--json")}, m_emptyServer);
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(listed.out).object().value(QStringLiteral("printers")).toArray().size(), 200);

        qputenv("CUPS_SERVER", m_emptyServer.toUtf8());
        NativePrintingService printing([] { return std::make_unique<cups::CupsPrintBackend>(); });
        QCOMPARE(blockingWait(printing.listPrinters()).size(), 200);

        // The job list of one of them, with 2 000 jobs waiting: at most 1 000
        // are read, the newest, by the command line and the page's stream,
        // and both say how many there are.
        const QString crowded = floodQueue(0);
        for (int i = 0; i < 2000; ++i)
            QVERIFY2(addHeldJob(m_emptyServer, crowded, i), qPrintable(QString::number(i)));
        const CliRun jobs = runCli({QStringLiteral("jobs"), crowded, QStringLiteral("--json")}, m_emptyServer);
        QCOMPARE(jobs.exitCode, 0);
        const QJsonObject listing = QJsonDocument::fromJson(jobs.out).object();
        const QJsonArray listedJobs = listing.value(QStringLiteral("jobs")).toArray();
        QCOMPARE(listedJobs.size(), int(printing::kMaxEntries));
        QCOMPARE(listedJobs.first().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("flood 1999"));
        QCOMPARE(listedJobs.last().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("flood 1000"));
        QCOMPARE(listing.value(QStringLiteral("total_jobs")).toInt(), 2000);
        const CliRun table = runCli({QStringLiteral("jobs"), crowded}, m_emptyServer);
        QVERIFY2(table.out.endsWith("Showing 1000 of 2000 jobs, newest first.\n"), table.out.right(200).constData());

        std::unique_ptr<JobListStream> stream = printing.jobListing(crowded, kMaxListedJobs);
        std::optional<QList<PrintJob>> streamed;
        qsizetype total = 0;
        connect(stream.get(), &JobListStream::jobsListed, this, [&](const QList<PrintJob> &jobs, qsizetype all) {
            streamed = jobs;
            total = all;
        });
        stream->listen();
        QTRY_VERIFY_WITH_TIMEOUT(streamed.has_value(), int(kHangMs));
        QCOMPARE(streamed->size(), qsizetype(printing::kMaxEntries));
        QCOMPARE(streamed->first().title, QStringLiteral("flood 1999"));
        QCOMPARE(total, qsizetype(2000));
        stream->cancel();

        // The health check's count stays the scheduler's true count.
        NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>());
        const std::optional<Record> record = blockingWait(spooler.printerRecord(crowded));
        QVERIFY(record);
        QCOMPARE(integerOf(record->value(QStringLiteral("jobs"))), std::optional<qint64>(2000));
        qunsetenv("CUPS_SERVER");
    }
};

QUILLMARK_TEST_MAIN(TestAdversarialPeers)
#include "tst_adversarial_peers.moc"

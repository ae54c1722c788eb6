// Peers that misbehave on purpose, each of the test's own making: an mDNS
// responder that stops during a scan, a print scheduler that goes away in the
// middle of a health run, a queue that refuses
// every job and one whose device takes a job and never finishes it, PDF files
// that are broken or enormous, and a catalog service that answers slowly, with
// garbage, or without end. Each must end in bounded time with a state, a
// notice or a log line, and memory must stay bounded; every case logs its time
// and peak memory.

#include "Print/PrintingQueuePage.h"
#include "Print/pdf_preview.h"
#include "Print/print_status_dialog.h"
#include "app/core/errors/app_exception.h"
#include "app/data/network/api_client.h"
#include "app/data/network/response_body.h"
#include "base/blocking_wait.h"
#include "base/errors.h"
#include "case_figures.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "health_fakes.h"
#include "local_http_server.h"
#include "pdf_files.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/printing/native_printing_service.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_actions.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_view_model.h"
#include "private_responder.h"
#include "private_scheduler.h"
#include "test_main.h"
#include "windows_bluetooth.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quillmark;
using namespace std::chrono_literals;
using Reply = test::LocalHttpServer::Reply;

Q_DECLARE_METATYPE(quillmark::test::LocalHttpServer::Reply)

namespace {

// A hang guard, not a speed figure: far beyond any time limit of the code.
constexpr int kHangMs = 60000;
// What a case may add to the process's peak memory: a few times the largest
// buffer any of them is allowed (the catalog's 8 MiB body), far below the
// hundreds of megabytes an unbounded read of these peers would take.
constexpr qint64 kMemoryBoundKb = 96 * 1024;

// The real spooler, with a hook at its progress notices: the test stops the
// scheduler at a chosen point of a run.
class InterruptibleSpooler : public Spooler {
public:
    InterruptibleSpooler(Spooler &inner, QString stopAt, std::function<void()> stop)
        : m_inner(inner), m_stopAt(std::move(stopAt)), m_stop(std::move(stop))
    {
    }
    bool stopped() const { return m_stopped; }

    QCoro::Task<QStringList> listPrinters() override { return m_inner.listPrinters(); }
    QCoro::Task<std::optional<QString>> getDefaultPrinterName() override { return m_inner.getDefaultPrinterName(); }
    QCoro::Task<PrinterReport> runHealthCheck(ProgressCallback onProgress, std::optional<QString> name) override
    {
        return m_inner.runHealthCheck(hooked(onProgress), std::move(name));
    }
    QCoro::Task<PrinterReport> runDiagnostics(ProgressCallback onProgress, std::optional<QString> name) override
    {
        return m_inner.runDiagnostics(hooked(onProgress), std::move(name));
    }
    QCoro::Task<std::optional<Record>> printerRecord(QString name) override { return m_inner.printerRecord(name); }
    QCoro::Task<QList<SupplyLevel>> printerSupplies(QString name) override { return m_inner.printerSupplies(name); }
    QCoro::Task<SchedulerState> schedulerState() override { return m_inner.schedulerState(); }

private:
    ProgressCallback hooked(const ProgressCallback &onProgress)
    {
        return [this, onProgress](const PrinterProgress &progress) {
            if (onProgress)
                onProgress(progress);
            if (!m_stopped && progress.message == m_stopAt) {
                m_stopped = true;
                m_stop();
            }
        };
    }

    Spooler &m_inner;
    QString m_stopAt;
    std::function<void()> m_stop;
    bool m_stopped = false;
};

DiagnosticStep stepOf(const QList<DiagnosticStep> &steps, const QString &id)
{
    for (const DiagnosticStep &step : steps)
        if (step.id == id)
            return step;
    return {};
}

// A file of `bytes` bytes that starts as a PDF and is empty (a hole) after:
// it takes no room on the disk.
bool writeSparsePdf(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
    return file.resize(bytes);
}

} // namespace

class TestAdversarialLocal : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;
    std::unique_ptr<test::PrivateScheduler> m_scheduler;
    // A device that takes connections and never answers: a listening socket
    // nobody accepts from. The system completes each connection and keeps
    // what is sent, and no side ever closes it (a QTcpServer would close its
    // end when the backend finishes sending).
    int m_mute = -1;
    quint16 m_mutePort = 0;

    std::unique_ptr<NativePrintingService> printingService() const
    {
        return std::make_unique<NativePrintingService>([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                                       PrintingTimings{50ms, 2000});
    }
    PrintRequest request(const QString &queue, const QString &file) const
    {
        PrintRequest r;
        r.printer = queue;
        r.filePath = file;
        r.documentName = QFileInfo(file).fileName();
        return r;
    }
    QString smallPdf() const { return m_files.filePath(QStringLiteral("small.pdf")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_mute = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(m_mute >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        QVERIFY(::bind(m_mute, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::listen(m_mute, 8) == 0);
        QVERIFY(::getsockname(m_mute, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        m_mutePort = ntohs(address.sin_port);
        m_scheduler = std::make_unique<test::PrivateScheduler>();
        QVERIFY(m_scheduler->start());
        // Every client of the print system made from here on asks this one.
        qputenv("CUPS_SERVER", m_scheduler->server().toUtf8());
        auto addQueue = [this](const QString &queue, const QString &device) {
            return m_scheduler->tool(QStringLiteral("lpadmin"),
                                     {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), device});
        };
        QVERIFY(addQueue(QStringLiteral("Office"), QStringLiteral("file:///dev/null")));
        QVERIFY(addQueue(QStringLiteral("Refusing"), QStringLiteral("file:///dev/null")));
        QVERIFY(m_scheduler->tool(QStringLiteral("cupsreject"), {QStringLiteral("Refusing")}));
        QVERIFY(addQueue(QStringLiteral("Never_Done"), QStringLiteral("socket://127.0.0.1:%1").arg(m_mutePort)));
        QVERIFY(test::writeBlankPagePdf(smallPdf()));
    }

    void cleanupTestCase()
    {
        m_scheduler.reset();
        qunsetenv("CUPS_SERVER");
        if (m_mute >= 0)
            ::close(m_mute);
    }

    // The mDNS responder stops in the middle of a scan: the scan runs to its
    // end with the printer it had found, and says the responder went.
    // (First: the process takes its system bus address at its first use of
    // D-Bus, which the print system's client makes too.)
    void theResponderStopsDuringAScan()
    {
        test::PrivateResponder responder;
        QVERIFY(responder.start());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", responder.bus().toUtf8());
        QVERIFY(responder.publish(QStringLiteral("Passing Printer")));
        test::CaseFigures figures(QStringLiteral("responder stopped during a scan"));
        AvahiBrowser browser;
        test::FakeBleScanner scanner;
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{3000ms, 10ms});
        bool stopped = false;
        connect(&discovery, &PrinterDiscovery::changed, this, [&] {
            if (!stopped && !discovery.printers().isEmpty()) {
                stopped = true;
                responder.stopDaemon();
            }
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Avahi client failed")));
        bool ended = false;
        auto scan = [&]() -> QCoro::Task<> {
            co_await discovery.findPrinters();
            ended = true;
        };
        QCoro::Task<> scanning = scan();
        QTRY_VERIFY_WITH_TIMEOUT(ended, kHangMs);
        QVERIFY(stopped);
        QCOMPARE(discovery.printers().size(), 1);
        QCOMPARE(discovery.printers().first().name, QStringLiteral("Passing Printer"));
        QVERIFY(!discovery.isScanning());
        QCOMPARE(discovery.statusMessage(), QStringLiteral("Scan complete. Found 1 printer(s)."));
        QVERIFY2(discovery.statusHint().startsWith(QStringLiteral("The network discovery service is not running. ")),
                 qPrintable(discovery.statusHint()));
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // A queue that refuses every job: the status dialog ends at once as a
    // failure in the scheduler's words, and the queue page lists nothing.
    void aQueueThatRefusesEveryJob()
    {
        test::CaseFigures figures(QStringLiteral("refusing queue"));
        const std::unique_ptr<NativePrintingService> service = printingService();
        QStringList notices;
        PrintStatusDialog dialog(
            service->printPdfAndTrack(request(QStringLiteral("Refusing"), smallPdf())), QStringLiteral("Refusing"),
            [&](const QString &message, bool) { notices << message; }, *service, nullptr, nullptr,
            PrintStatusTimings{0});
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), kHangMs);
        QVERIFY(dialog.isFailure());
        QVERIFY(dialog.error());
        QVERIFY2(dialog.error()->contains(QLatin1String("not accepting")), qPrintable(*dialog.error()));
        QVERIFY(!dialog.canCancel());

        PrintingQueuePage page(*service);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{QStringLiteral("Refusing"), false});
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), kHangMs);
        QVERIFY(page.jobs().isEmpty());
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // A device that takes the job and never answers: the job stays
    // "Processing" in the dialog and on the queue page (never "Completed"),
    // the health check offers to cancel it once it has been at it too long,
    // and cancelling from the dialog ends it.
    void aJobThatNeverFinishes()
    {
        test::CaseFigures figures(QStringLiteral("job that never finishes"));
        const std::unique_ptr<NativePrintingService> service = printingService();
        PrintStatusDialog dialog(
            service->printPdfAndTrack(request(QStringLiteral("Never_Done"), smallPdf())), QStringLiteral("Never_Done"),
            [](const QString &, bool) {}, *service, nullptr, nullptr, PrintStatusTimings{0});
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.job() && dialog.job()->statusText() == QLatin1String("Processing"), kHangMs);
        QVERIFY(!dialog.isFinished());
        QVERIFY(dialog.canCancel());
        const int jobId = dialog.job()->id;

        PrintingQueuePage page(*service);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{QStringLiteral("Never_Done"), false});
        QTRY_COMPARE_WITH_TIMEOUT(page.jobs().size(), 1, kHangMs);
        QCOMPARE(page.jobs().first().id, jobId);
        QCOMPARE(page.jobs().first().statusText(), QStringLiteral("Processing"));

        // The scheduler's record of the job says when it began processing.
        NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>());
        const PrinterReport diagnostics = blockingWait(spooler.runDiagnostics({}, QStringLiteral("Never_Done")));
        const Record queue = recordOf(diagnostics.metrics.value(QStringLiteral("Never_Done"))).value_or(Record{});
        const QVariantList jobs = queue.value(QStringLiteral("jobs_list")).toList();
        QCOMPARE(jobs.size(), 1);
        const qint64 since = recordOf(jobs.first())->value(QStringLiteral("processing_since")).toLongLong();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY2(since > now.toSecsSinceEpoch() - 600 && since <= now.toSecsSinceEpoch() + 5,
                 qPrintable(QString::number(since)));
        QVERIFY(!queueActionsFor(queue, now, 3600).cancelJobs);                   // a little while: let it be
        QVERIFY(queueActionsFor(queue, now.addSecs(3600 + 60), 3600).cancelJobs); // an hour on: stuck

        blockingWait(dialog._cancelJob());
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), kHangMs);
        QVERIFY(!dialog.isSuccess());
        QTRY_VERIFY_WITH_TIMEOUT(page.jobs().isEmpty(), kHangMs);
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // A broken PDF and one of 500 MB (a hole after its first line) in the
    // preview: the failure is said, and the file is never read whole.
    void brokenAndHugePdfsInThePreview_data()
    {
        QTest::addColumn<qint64>("size"); // 0: a truncated real document
        QTest::newRow("truncated") << qint64(0);
        QTest::newRow("500 MB") << qint64(500) * 1024 * 1024;
    }
    void brokenAndHugePdfsInThePreview()
    {
        QFETCH(qint64, size);
        const QString path = m_files.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        if (size > 0) {
            QVERIFY(writeSparsePdf(path, size));
        } else {
            QFile whole(smallPdf());
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QFile cut(path);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(whole.readAll().left(60)); // the catalog's object, cut in half
        }
        test::CaseFigures figures(QStringLiteral("preview of a PDF, ") + QString::fromLatin1(QTest::currentDataTag()));
        PdfPreview preview(path);
        QSignalSpy failures(&preview, &PdfPreview::loadFailed);
        preview.resize(184, 260);
        preview.show();
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isLoading(), kHangMs);
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().first().toString().startsWith(QStringLiteral("Error loading PDF: ")),
                 qPrintable(failures.first().first().toString()));
        QVERIFY(preview.failureLabel()->isVisible());
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // The same 500 MB file sent to a queue: it goes out in pieces, so the
    // program's memory does not grow with it.
    void aHugePdfIsSentInPieces()
    {
        const QString path = m_files.filePath(QStringLiteral("huge.pdf"));
        QVERIFY(writeSparsePdf(path, qint64(500) * 1024 * 1024));
        test::CaseFigures figures(QStringLiteral("500 MB PDF sent to a queue"));
        const std::unique_ptr<NativePrintingService> service = printingService();
        const auto ended = qScopeGuard([this] {
            m_scheduler->tool(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("Office")});
        });
        QVERIFY(blockingWait(service->printPdf(request(QStringLiteral("Office"), path))));
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // A catalog service that trickles a byte at a time, answers garbage with
    // a success status, or sends 100 MB: each ends as the client's error, in
    // bounded time and memory.
    void aCatalogServiceThatMisbehaves_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("cause");
        Reply slow{200, "application/json", "{\"data\": ["};
        slow.trickleMs = 20;
        Reply garbage{200, "application/json; charset=utf-8", QByteArray("\xff\xfe\x00\x81garbage\xc3", 12)};
        Reply text{200, "application/json", "<html><body>Service Unavailable</body></html>"};
        Reply huge{200, "application/json", "[1234567890,"};
        huge.streamBytes = qint64(100) * 1024 * 1024;
        QTest::newRow("slow") << slow << "ApiException: Network request failed"
                              << "no complete response within 1000 ms";
        QTest::newRow("invalid bytes") << garbage << "BodyDecodingError" << QString();
        QTest::newRow("not JSON") << text << "ParseException: Failed to parse JSON" << QString();
        QTest::newRow("100 MB") << huge << "ApiException: Network request failed"
                                << "the response is larger than 8388608 bytes";
    }
    void aCatalogServiceThatMisbehaves()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, error);
        QFETCH(QString, cause);
        test::CaseFigures figures(QStringLiteral("catalog service, ") + QString::fromLatin1(QTest::currentDataTag()));
        test::LocalHttpServer server;
        server.route("/api/countries", reply);
        ApiClientLimits limits;
        limits.responseLimit = 1000ms;
        ApiClient client(server.baseUrl(), QStringLiteral("key"), limits);
        QString caught;
        QString causeText;
        try {
            blockingWait(client.getJson(QStringLiteral("/api/countries")));
        } catch (const AppException &e) {
            caught = e.toString();
            causeText = e.cause() ? errorText(e.cause()) : QString();
        } catch (const BodyDecodingError &e) {
            caught = QStringLiteral("BodyDecodingError: ") + QString::fromUtf8(e.what());
        }
        QVERIFY2(caught.startsWith(error), qPrintable(caught));
        if (!cause.isEmpty())
            QCOMPARE(causeText, cause);
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // A printer asked over IPP that never answers, trickles its answer without
    // end, sends 100 MB, sends what is no IPP, refuses, or is not there: each
    // ends within the request's limits (the deadline of the exchange that
    // setting a printer up uses too) as a reason naming the printer, in
    // bounded memory, and never as a wait without end.
    void aPrinterThatAnswersIppBadly_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("says"); // after "the printer at 127.0.0.1:PORT "
        Reply silent;
        silent.silent = true;
        // Attributes of 8 bytes each, as fast as the test can send them.
        Reply huge{200, "application/ipp", test::ippAttribute(0x41, "x", "yy")};
        huge.lead = test::ippHead() + '\x04';
        huge.streamBytes = qint64(100) * 1024 * 1024;
        Reply trickling{200, "application/ipp", test::ippAttribute(0x41, "x", "y")};
        trickling.lead = test::ippHead() + '\x04';
        trickling.trickleMs = 1;
        Reply garbage{200, "application/ipp", "<html>not a printer</html>"};
        Reply refusing{503, "text/plain", "busy"};
        // Version 2.0, client-error-bad-request, request 1.
        const QByteArray badRequest = QByteArray("\x02\x00\x04\x00\x00\x00\x00\x01\x01", 9)
            + test::ippAttribute(0x47, "attributes-charset", "utf-8")
            + test::ippAttribute(0x48, "attributes-natural-language", "en") + '\x03';
        QTest::newRow("never answers") << silent << true << "did not answer in full within 0.6 s";
        QTest::newRow("trickles without end") << trickling << true << "did not answer in full within 0.6 s";
        QTest::newRow("100 MB") << huge << true << "sent an answer larger than 512 KiB";
        QTest::newRow("not IPP") << garbage << true << "sent no IPP answer";
        QTest::newRow("refuses over HTTP") << refusing << true << "answered HTTP 503";
        QTest::newRow("refuses over IPP")
            << Reply{200, "application/ipp", badRequest} << true << "refused the request: client-error-bad-request";
        QTest::newRow("not there") << Reply{} << false << "does not answer: ";
    }
    void aPrinterThatAnswersIppBadly()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, listening);
        QFETCH(QString, says);
        test::CaseFigures figures(QStringLiteral("printer over IPP, ") + QString::fromLatin1(QTest::currentDataTag()));
        auto server = std::make_unique<test::LocalHttpServer>();
        server->route("/ipp/print", reply);
        const quint16 port = quint16(server->baseUrl().port());
        if (!listening)
            server.reset(); // the port is closed now
        NativePrinterDevice device([] { return std::make_unique<cups::CupsDeviceBackend>(); });
        device::AttributesRequest request;
        request.address = "127.0.0.1";
        request.port = port;
        request.resource = "/ipp/print";
        request.printerUri = "ipp://127.0.0.1:" + std::to_string(port) + "/ipp/print";
        request.hostName = "127.0.0.1";
        request.connectMs = 300;
        request.answerMs = 300;
        const device::PrinterAttributes answer = QCoro::waitFor(device.printerAttributes(request));
        QVERIFY(!answer.answered);
        QVERIFY2(QString::fromStdString(answer.problem)
                     .startsWith(QStringLiteral("the printer at 127.0.0.1:%1 ").arg(port) + says),
                 answer.problem.c_str());
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }

    // The scheduler goes away after the printers were listed (in the health
    // check) or in the diagnostics: the run ends, and says the print system
    // did not answer instead of passing what it never read.
    void theSchedulerStopsInTheMiddleOfAHealthRun_data()
    {
        QTest::addColumn<QString>("stopAt");
        QTest::newRow("after listing the printers") << QStringLiteral("Found printers");
        QTest::newRow("in the diagnostics") << QStringLiteral("Enumerated printers");
    }
    void theSchedulerStopsInTheMiddleOfAHealthRun()
    {
        QFETCH(QString, stopAt);
        test::CaseFigures figures(QStringLiteral("scheduler stopped, ") + QString::fromLatin1(QTest::currentDataTag()));
        const auto restart = qScopeGuard([this] { QVERIFY(m_scheduler->start()); });
        NativeSpooler native(std::make_unique<cups::CupsSpoolerBackend>(), SpoolerTimings{0, 0});
        InterruptibleSpooler spooler(native, stopAt, [this] { m_scheduler->stop(); });
        test::FakeProbeToolkit toolkit;
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        test::FakeServiceBrowser browser;
        PrinterHealthViewModel model(spooler, {toolkit, resolver, device, browser});

        bool ended = false;
        auto check = [&]() -> QCoro::Task<> {
            co_await model.runCombinedCheck(QStringLiteral("Office"));
            ended = true;
        };
        QCoro::Task<> run = check();
        QTRY_VERIFY_WITH_TIMEOUT(ended, kHangMs);
        QVERIFY(!model.isRunning());
        QVERIFY(spooler.stopped());
        QVERIFY(model.lastReport());
        const QStringList logs = model.lastReport()->logs;
        QVERIFY2(logs.filter(QStringLiteral("Print system error: ")).size() >= 1, qPrintable(logs.join(u'\n')));
        const QList<DiagnosticStep> steps = model.diagnosticsSteps();
        const DiagnosticStep listing = stepOf(steps, QStringLiteral("enum"));
        QCOMPARE(listing.status, StepStatus::failed);
        QVERIFY(!listing.detail.isEmpty());
        QCOMPARE(stepOf(steps, QStringLiteral("openprinter")).status, StepStatus::failed);
        const HealthVerdict verdict = countVerdict(steps, model.diagnosticsSummary());
        QCOMPARE(verdict.text(), QStringLiteral("Critical"));
        QVERIFY(verdict.critical >= 1);
        QVERIFY(figures.peakGrowthWithin(kMemoryBoundKb));
    }
};

QUILLMARK_TEST_MAIN(TestAdversarialLocal)
#include "tst_adversarial_local.moc"

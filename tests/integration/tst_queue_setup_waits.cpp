// Adding a printer while the scheduler is still at work on the queue, against
// private schedulers of the test's own: a raw queue given the driverless
// set-up, a set-up that ends raw, a queue removed meanwhile, and a scheduler
// that is still asking the printer when the wait runs out.

#include "held_proxy.h"
#include "local_http_server.h"
#include "printer_admin_support.h"
#include "private_scheduler.h"
#include "simulated_printer.h"
#include "test_main.h"

#include <QtTest>

using namespace quillmark;
using namespace quillmark::test::admin;
using namespace std::chrono_literals;
using Reply = test::LocalHttpServer::Reply;
using test::ippAttribute;
using test::ippHead;

class TstQueueSetupWaits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A queue for the printer that has no driver cannot print: adding the
    // printer gives that queue the driverless set-up, rather than calling it
    // set up already or making a second queue beside it.
    void aRawQueueForThePrinterGetsTheDriverlessSetUp()
    {
        const QString queue = QStringLiteral("Front_Raw");
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        QVERIFY(
            scheduler.tool(QStringLiteral("lpadmin"),
                           {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), test::device()}));
        QCOMPARE(queueModel(scheduler, queue), QStringLiteral("Local Raw Printer"));

        const Run added =
            cli({QStringLiteral("add-printer"), test::device(), QStringLiteral("--json")}, scheduler.server());
        QVERIFY2(added.exitCode == 0, qPrintable(added.out + added.err));
        QCOMPARE(added.json.value(QStringLiteral("status")).toString(), QStringLiteral("done"));
        QCOMPARE(added.json.value(QStringLiteral("queue")).toString(), queue);
        QVERIFY2(added.json.value(QStringLiteral("message")).toString().contains(QLatin1String("driverless set-up")),
                 qPrintable(added.out));
        const QString model = queueModel(scheduler, queue);
        QVERIFY2(!model.isEmpty() && model != QLatin1String("Local Raw Printer"), qPrintable(model));
        QCOMPARE(lpstat(scheduler, {QStringLiteral("-v")}).trimmed().split(QLatin1Char('\n')).size(), 1);

        const Run again =
            cli({QStringLiteral("add-printer"), test::device(), QStringLiteral("--json")}, scheduler.server());
        QCOMPARE(again.json.value(QStringLiteral("status")).toString(), QStringLiteral("existed"));
    }

    // A printer that says it prints driverless, but from whose description
    // the scheduler can make no driverless set-up: the raw queue it would
    // leave is a failure, and it is removed.
    void aSetUpThatEndsRawIsAFailure()
    {
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        test::LocalHttpServer device;
        device.route("/ipp/print",
                     Reply{200, "application/ipp",
                           ippHead() + '\x04' + ippAttribute(0x49, "document-format-supported", "application/pdf")
                               + ippAttribute(0x41, "printer-make-and-model", "Scripted Printer") + '\x03'});
        cups::CupsAdminBackend::Timeouts timeouts;
        timeouts.setupWait = 1s;
        timeouts.setupPoll = 50ms;
        InProcessAdmin admin(scheduler.server(), timeouts);
        PrinterSetup setup;
        setup.deviceUri = QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(device.baseUrl().port());
        setup.name = QStringLiteral("Raw_End");
        setup.exactName = true;

        const std::optional<AdminOutcome> added = awaited(admin->addPrinter(setup));
        QVERIFY2(added, "setting the printer up did not end");
        QCOMPARE(added->status, AdminOutcome::Status::Failed);
        QVERIFY2(added->message.contains(QLatin1String("unconverted"))
                     && added->message.contains(QLatin1String("no queue was added")),
                 qPrintable(added->message));
        QVERIFY(!hasQueue(scheduler, setup.name));
    }
    // A queue someone else removes while the scheduler has it: the wait for
    // its description ends at once, saying so, rather than asking after the
    // missing queue until the wait runs out.
    void aQueueRemovedMidSetUpEndsTheWait()
    {
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        test::LocalHttpServer device;
        device.route("/ipp/print",
                     Reply{200, "application/ipp",
                           ippHead() + '\x04' + ippAttribute(0x49, "document-format-supported", "application/pdf")
                               + ippAttribute(0x41, "printer-make-and-model", "Scripted Printer") + '\x03'});
        cups::CupsAdminBackend::Timeouts timeouts;
        timeouts.setupWait = 2 * std::chrono::milliseconds(kHangMs); // only its end at the removal ends it in time
        timeouts.setupPoll = 50ms;
        InProcessAdmin admin(scheduler.server(), timeouts);
        PrinterSetup setup;
        setup.deviceUri = QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(device.baseUrl().port());
        setup.name = QStringLiteral("Gone_Q");
        setup.exactName = true;

        auto adding = admin->addPrinter(setup);
        // Removed once the scheduler is done with the printer's answer (it
        // logs that it could make nothing of it): deleting a queue before that
        // can crash it.
        QTRY_VERIFY_WITH_TIMEOUT(schedulerLog(scheduler).contains("Gone_Q: PPD creation failed"), kHangMs);
        QVERIFY(scheduler.tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), setup.name}));

        const std::optional<AdminOutcome> added = awaited(std::move(adding));
        QVERIFY2(added, "the wait went on after the queue was removed");
        QCOMPARE(added->status, AdminOutcome::Status::Failed);
        QCOMPARE(added->message,
                 QStringLiteral("The print scheduler no longer has Gone_Q: it was removed while it was being set up."));
        QVERIFY(lpstat(scheduler, {QStringLiteral("-r")}).contains(QLatin1String("scheduler is running")));
    }

    // A printer that answers the command's own question but keeps the
    // scheduler's waiting: when the wait runs out, the queue the scheduler is
    // still setting up is never deleted (CUPS 2.4 then uses the freed
    // printer), but stays stopped and refusing jobs, and the outcome says so;
    // once the printer answers, the scheduler lets the queue take jobs itself.
    void aQueueTheSchedulerIsStillSettingUpStays()
    {
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        test::HeldProxy device(quint16(qEnvironmentVariableIntValue("QUILLMARK_TEST_PRINTER_PORT")), 1);
        cups::CupsAdminBackend::Timeouts timeouts;
        timeouts.setupWait = 1s;
        timeouts.setupPoll = 50ms;
        timeouts.device.exchange = 2s; // the second question, held, ends at this limit
        InProcessAdmin admin(scheduler.server(), timeouts);
        PrinterSetup setup;
        setup.deviceUri = device.uri();
        setup.name = QStringLiteral("Waiting_Q");
        setup.exactName = true;

        const std::optional<AdminOutcome> added = awaited(admin->addPrinter(setup));
        QVERIFY2(added, "setting the printer up did not end");
        QVERIFY2(added->status == AdminOutcome::Status::Unfinished, qPrintable(added->message));
        QCOMPARE(added->queue, setup.name);
        for (const char *says :
             {"still setting up Waiting_Q after 1 s", "stopped and refusing jobs", "takes jobs by itself"})
            QVERIFY2(added->message.contains(QLatin1String(says)), qPrintable(added->message));
        QVERIFY(device.held() >= 1);
        const QString refusing = QStringLiteral("Waiting_Q not accepting requests");
        QVERIFY(lpstat(scheduler, {QStringLiteral("-a"), setup.name}).contains(refusing));
        QVERIFY(lpstat(scheduler, {QStringLiteral("-p"), setup.name}).contains(QLatin1String("disabled")));

        device.release();
        QTRY_VERIFY_WITH_TIMEOUT(lpstat(scheduler, {QStringLiteral("-a"), setup.name})
                                     .contains(QLatin1String("Waiting_Q accepting requests")),
                                 kHangMs);
        QVERIFY(lpstat(scheduler, {QStringLiteral("-p"), setup.name}).contains(QLatin1String("is idle")));
        QVERIFY(lpstat(scheduler, {QStringLiteral("-r")}).contains(QLatin1String("scheduler is running")));
        QFile log(scheduler.root() + QStringLiteral("/log/error_log"));
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray logged = log.readAll();
            QVERIFY2(!logged.contains("(null)"), logged.constData());
        }
    }

    // The user's own raw queue, when the scheduler is still asking the
    // printer as the wait runs out: the outcome says the set-up is under way
    // (not that the queue stays raw for good), and the scheduler finishes it
    // once the printer answers.
    void aRawQueueTheSchedulerIsStillConvertingIsUnfinished()
    {
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        test::HeldProxy device(quint16(qEnvironmentVariableIntValue("QUILLMARK_TEST_PRINTER_PORT")), 1);
        const QString queue = QStringLiteral("Own_Raw");
        QVERIFY(
            scheduler.tool(QStringLiteral("lpadmin"),
                           {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), device.uri()}));
        cups::CupsAdminBackend::Timeouts timeouts;
        timeouts.setupWait = 1s;
        timeouts.setupPoll = 50ms;
        timeouts.device.exchange = 2s; // the second question, held, ends at this limit
        InProcessAdmin admin(scheduler.server(), timeouts);
        PrinterSetup setup;
        setup.deviceUri = device.uri();
        setup.name = QStringLiteral("Other_Name");

        const std::optional<AdminOutcome> added = awaited(admin->addPrinter(setup));
        QVERIFY2(added, "setting the printer up did not end");
        QVERIFY2(added->status == AdminOutcome::Status::Unfinished, qPrintable(added->message));
        QCOMPARE(added->queue, queue);
        for (const char *says : {"still setting up Own_Raw after 1 s", "stays as it was, without a driver, until then",
                                 "has the driverless set-up"})
            QVERIFY2(added->message.contains(QLatin1String(says)), qPrintable(added->message));
        QCOMPARE(queueModel(scheduler, queue), QStringLiteral("Local Raw Printer"));

        device.release();
        QTRY_VERIFY_WITH_TIMEOUT(!queueModel(scheduler, queue).isEmpty()
                                     && queueModel(scheduler, queue) != QLatin1String("Local Raw Printer"),
                                 kHangMs);
        QVERIFY(lpstat(scheduler, {QStringLiteral("-r")}).contains(QLatin1String("scheduler is running")));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TstQueueSetupWaits)
#include "tst_queue_setup_waits.moc"

// Setting printers up and fixing them from the command line, against real
// services: the simulated IPP Everywhere printer announced by a namespaced
// mDNS responder, a scheduler that resolves the announced host names, and a
// scheduler whose policy refuses every change (scripts/test-services); and
// printers of the test's own that misbehave: answers without end, a TLS
// handshake that trickles, a stop while the printer is asked. The set-ups the
// scheduler is still at work on are in tst_queue_setup_waits.

#include "base/service_registry.h"
#include "health_fakes.h"
#include "held_proxy.h"
#include "local_http_server.h"
#include "platform/cups/cups_admin_backend.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/printing/native_printer_admin.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_admin_support.h"
#include "printer_health/printer_actions.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "private_printer.h"
#include "private_responder.h"
#include "private_scheduler.h"
#include "simulated_printer.h"
#include "test_main.h"
#include "trickling_tls_server.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <functional>

using namespace quillmark;
using namespace std::chrono_literals;
using Reply = test::LocalHttpServer::Reply;
using test::ippAttribute;
using test::ippHead;

// Lets a Reply travel in a test table: addColumn<Reply>() and QFETCH(Reply, reply) in the
// never-ending-answer case carry it through Qt's meta-type system. The macro specialises a Qt
// template, so it stands at global scope, outside any namespace.
Q_DECLARE_METATYPE(quillmark::test::LocalHttpServer::Reply)

using namespace quillmark::test::admin;

// Qt Test runs the slots in the order they are declared, and a slot named with _data fills the
// table for the slot of the same name. No slot cleans up between cases, so queues made on the
// shared scheduler stay: Paused_Q, made in one case, is stopped again in the next. Cases that
// restart a scheduler, or hold it up in the middle of a set-up, make a PrivateScheduler instead.
class TstPrinterAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Takes one printer through scan, add, second add, second scan, health check and test page,
    // each step building on the queue the first add made. The opening scan expects no queue for
    // the printer yet, so the case needs a scheduler on which kSim has not been added.
    void aFoundPrinterIsAddedOnceAndPrints()
    {
        const Run scan = cli(
            {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("3"), QStringLiteral("--json")});
        QCOMPARE(scan.exitCode, 0);
        QCOMPARE(discovered(scan.json, kSim).value(QStringLiteral("driverless")), QJsonValue(true));
        // QJsonObject::value() gives Undefined for a key that is not there, and Undefined differs
        // from Null. So this asks for the key to be present and to say null, not merely for it to
        // be absent.
        QCOMPARE(discovered(scan.json, kSim).value(QStringLiteral("installed_queue")), QJsonValue(QJsonValue::Null));

        const Run added = cli({QStringLiteral("add-printer"), kSim, QStringLiteral("--json")});
        QVERIFY2(added.exitCode == 0, qPrintable(added.out + added.err));
        QCOMPARE(added.json.value(QStringLiteral("queue")).toString(), QStringLiteral("Quillmark_Sim"));
        QCOMPARE(added.json.value(QStringLiteral("added")).toBool(), true);
        // The queue keeps the announced ".local" name rather than the address behind it. The
        // health check further down depends on that: it has a name to resolve through mDNS.
        QCOMPARE(added.json.value(QStringLiteral("device_uri")).toString(),
                 QStringLiteral("ipp://quillmark-setup.local:%1/ipp/print")
                     .arg(qEnvironmentVariable("QUILLMARK_TEST_PRINTER_PORT")));

        // A second add finds it set up and makes no second queue.
        const QStringList before = queues();
        const Run again = cli({QStringLiteral("add-printer"), kSim, QStringLiteral("--json")});
        QCOMPARE(again.exitCode, 0);
        // Finding the printer already set up counts as success: the exit code is 0 as for a new
        // queue, and the status field is what tells the two apart.
        QCOMPARE(again.json.value(QStringLiteral("status")).toString(), QStringLiteral("existed"));
        QCOMPARE(again.json.value(QStringLiteral("queue")).toString(), QStringLiteral("Quillmark_Sim"));
        // The whole list is compared, not one name, so a second queue under any other name would
        // fail here too.
        QCOMPARE(queues(), before);
        const Run rescan = cli(
            {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("3"), QStringLiteral("--json")});
        QCOMPARE(discovered(rescan.json, kSim).value(QStringLiteral("installed_queue")).toString(),
                 QStringLiteral("Quillmark_Sim"));

        // Its health check reaches the printer just added: its ".local" name
        // through the mDNS daemon, the printer itself over IPP.
        const Run health = cli({QStringLiteral("health"), QStringLiteral("Quillmark_Sim"), QStringLiteral("--json")});
        const QJsonObject details = health.json.value(QStringLiteral("friendly_details")).toObject();
        QCOMPARE(details.value(QStringLiteral("name_resolution")).toString(),
                 QStringLiteral("quillmark-setup.local \u2192 127.0.0.1 (mDNS)"));
        QCOMPARE(details.value(QStringLiteral("ipp_device")).toString(), QStringLiteral("answered: idle"));
        QCOMPARE(details.value(QStringLiteral("supply_source")).toString(), QStringLiteral("device (IPP)"));

        // The new queue works: the scheduler's test page reaches the device.
        const Run page = cli({QStringLiteral("test-page"), QStringLiteral("Quillmark_Sim"), QStringLiteral("--track"),
                              QStringLiteral("--timeout"), QStringLiteral("45"), QStringLiteral("--json")});
        QVERIFY2(page.exitCode == 0, qPrintable(page.out + page.err));
        QCOMPARE(page.json.value(QStringLiteral("final_status")).toString(), QStringLiteral("Completed"));
        // "Completed" is the scheduler's word for the job; this asks the device itself. It is
        // polled for up to 10 s, so the device's record may turn up a little after the scheduler's
        // answer.
        QTRY_VERIFY_WITH_TIMEOUT(!test::deviceJob(QStringLiteral("Test Page")).isEmpty(), 10000);
    }

    // A printer and its announcement whose texts carry lines of scheduler
    // configuration: set up both ways (found by a scan, and typed in by
    // address, where the printer's own location is used), then the scheduler
    // restarts and reads its printers file back. (The scheduler itself
    // refuses a printer whose printer-name holds control characters, and the
    // simulated printer's printer-info is its name: its location carries the
    // device's lines.)
    void textsFromThePrinterNeverBecomeSchedulerSettings()
    {
        // The order of the three locals matters: the printer starts on the responder's bus, so the
        // responder comes first and, as locals end in reverse order, goes last.
        test::PrivateResponder responder;
        QVERIFY(responder.start());
        // Three marker names show which text ended up where. EvilLocation is the device's own
        // location and belongs to the queue added by address; EvilTy and EvilNote, in the
        // announcement below, belong to the queue found by the scan.
        test::PrivatePrinter device({QStringLiteral("Hostile Sim"), QStringLiteral("Hostile"),
                                     QStringLiteral("Model 1"),
                                     injected(QStringLiteral("Hall"), QStringLiteral("EvilLocation"))});
        QVERIFY(device.start(responder.bus()));
        test::PrivateScheduler scheduler({QStringLiteral("quillmark-private.local")});
        QVERIFY(scheduler.start());
        QVERIFY(scheduler.tool(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), QStringLiteral("Front_Desk"), QStringLiteral("-E"),
                                QStringLiteral("-v"), test::device(), QStringLiteral("-m"),
                                QStringLiteral("everywhere"), QStringLiteral("-D"), QStringLiteral("Front desk"),
                                QStringLiteral("-L"), QStringLiteral("Front office")}));
        // An ordinary queue is made the default beforehand. The injected texts contain
        // "<DefaultPrinter ...>" sections, so if one were read as configuration, the default asked
        // for after the restart could no longer be Front_Desk.
        QVERIFY(scheduler.tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Front_Desk")}));
        // The announcement points at the same port as the device that is later added by address.
        // The two set-ups reach it under different host names, which is why the case ends with two
        // queues for one printer.
        QVERIFY(responder.publish(
            QStringLiteral("Hostile Laser"), device.port(),
            {QStringLiteral("rp=ipp/print"), QStringLiteral("pdl=application/pdf,image/pwg-raster"),
             QStringLiteral("ty=") + injected(QStringLiteral("Laser"), QStringLiteral("EvilTy")),
             QStringLiteral("note=") + injected(QStringLiteral("Lobby"), QStringLiteral("EvilNote"))}));

        // The command gets its own environment: CUPS_SERVER leads it to the private scheduler and
        // DBUS_SYSTEM_BUS_ADDRESS to the private responder's bus, while this process keeps its own
        // settings.
        QProcess cliProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), scheduler.server());
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), responder.bus());
        cliProcess.setProcessEnvironment(env);
        cliProcess.start(qEnvironmentVariable("QUILLMARK_CLI"),
                         {QStringLiteral("add-printer"), QStringLiteral("Hostile Laser"), QStringLiteral("--json")});
        QVERIFY(cliProcess.waitForFinished(60000));
        // Reading standard output empties QProcess's buffer, so the text is kept: it serves the
        // failure message first and the JSON check after it.
        const QByteArray said = cliProcess.readAllStandardOutput();
        QVERIFY2(cliProcess.exitCode() == 0, (said + cliProcess.readAllStandardError()).constData());
        QCOMPARE(QJsonDocument::fromJson(said).object().value(QStringLiteral("queue")).toString(),
                 QStringLiteral("Hostile_Laser"));

        // The second set-up runs inside this process, so the process's own CUPS_SERVER is switched
        // for it. The block ends the admin, and with it its use of the private scheduler, before
        // the old value goes back.
        const QByteArray server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", scheduler.server().toUtf8());
        {
            NativePrinterAdmin admin([] { return std::make_unique<cups::CupsAdminBackend>(); });
            // What the printer answers here feeds the set-up: setupForAddress() combines the
            // address with the check's result, the multi-line location included. Were that
            // location a single line, the rest of the case would prove nothing.
            const DeviceCheck check = QCoro::waitFor(admin.checkDevice(device.uri()));
            QVERIFY2(check.answered && check.driverless, qPrintable(check.message));
            QVERIFY(check.location.contains(QLatin1Char('\n'))); // the printer did say it
            const AdminOutcome added = QCoro::waitFor(admin.addPrinter(setupForAddress(device.uri(), check)));
            QVERIFY2(added.ok(), qPrintable(added.message));
            // The queue is named after the printer's own name, "Hostile Sim", and not after the
            // announced "Hostile Laser", so the two set-ups do not collide.
            QCOMPARE(added.queue, QStringLiteral("Hostile_Sim"));
        }
        qputenv("CUPS_SERVER", server);

        // A smuggled line would do its work when the file is parsed, not when it is written, hence
        // the full stop and start. CUPS may also put off writing its printers file for a while; a
        // scheduler that shuts down writes what is pending.
        scheduler.stop();
        QVERIFY(scheduler.start());
        QCOMPARE(lpstat(scheduler, {QStringLiteral("-d")}).trimmed(),
                 QStringLiteral("system default destination: Front_Desk"));
        const QStringList devices =
            lpstat(scheduler, {QStringLiteral("-v")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(devices.size(), 3);
        for (const QString &line : devices)
            QVERIFY2(line.endsWith(test::device()) || line.endsWith(device.uri())
                         || line.contains(QLatin1String("quillmark-private.local")),
                     qPrintable(line));
        // The printers file holds our three queues' sections and nothing else;
        // the texts stay, each as one line.
        QFile printers(scheduler.root() + QStringLiteral("/printers.conf"));
        QVERIFY(printers.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = printers.readAll().split('\n');
        // Collects lines that open a section: those starting with '<' but not with "</". The
        // injected "<DefaultPrinter ...>" texts do not count as long as they stay behind an Info
        // or Location keyword, because then they do not begin a line.
        QStringList sections;
        for (const QByteArray &line : lines)
            if (line.startsWith('<') && !line.startsWith("</"))
                sections << QString::fromUtf8(line);
        QCOMPARE(sections,
                 QStringList({QStringLiteral("<DefaultPrinter Front_Desk>"), QStringLiteral("<Printer Hostile_Laser>"),
                              QStringLiteral("<Printer Hostile_Sim>")}));
        // QList::contains() compares whole elements, so the entire line has to match, not a part
        // of it. The announcement's ty text became the Info of Hostile_Laser, with spaces where it
        // had been broken into lines.
        QVERIFY(lines.contains("Info Laser </Printer> <DefaultPrinter EvilTy> DeviceURI socket://127.0.0.66:9100 "
                               "State Idle Accepting Yes </DefaultPrinter> <Printer EvilTy_Tail>"));
        // The announcement's note became the same queue's Location, flattened in the same way.
        QVERIFY(lines.contains("Location Lobby </Printer> <DefaultPrinter EvilNote> DeviceURI socket://127.0.0.66:9100 "
                               "State Idle Accepting Yes </DefaultPrinter> <Printer EvilNote_Tail>"));
        // This is the location the device itself reported, taken over by the set-up by address for
        // Hostile_Sim. It shows that the path inside the program flattens texts just as the
        // command did for the announced ones.
        QVERIFY(
            lines.contains("Location Hall </Printer> <DefaultPrinter EvilLocation> DeviceURI socket://127.0.0.66:9100 "
                           "State Idle Accepting Yes </DefaultPrinter> <Printer EvilLocation_Tail>"));
    }

    // CUPS allows no space, '/' or '#' in a queue name. Here "Büro Drucker #2/Flur" becomes
    // "Buro_Drucker_2_Flur": the ü loses its dots, the slash turns into an underscore, and the
    // space and '#' together leave one underscore, not two.
    void aNameWithSlashHashAndAccentsGivesAValidQueue()
    {
        const Run added =
            cli({QStringLiteral("add-printer"), QStringLiteral("Büro Drucker #2/Flur"), QStringLiteral("--json")});
        QVERIFY2(added.exitCode == 0, qPrintable(added.out + added.err));
        QCOMPARE(added.json.value(QStringLiteral("queue")).toString(), QStringLiteral("Buro_Drucker_2_Flur"));
        QVERIFY(queues().contains(QStringLiteral("Buro_Drucker_2_Flur")));
    }

    // The printer is found but cannot be used without a driver, which has a status of its own. The
    // name looked for at the end is the one the set-up would have given, with underscores for the
    // spaces.
    void aRawOnlyPrinterIsNotDriverless()
    {
        const Run added =
            cli({QStringLiteral("add-printer"), QStringLiteral("Raw Only 100"), QStringLiteral("--json")});
        QCOMPARE(added.exitCode, 1);
        QCOMPARE(added.json.value(QStringLiteral("status")).toString(), QStringLiteral("not_driverless"));
        QVERIFY(!queues().contains(QStringLiteral("Raw_Only_100")));
    }

    // The scheduler column holds the name of an environment variable, which the case looks up; it
    // is not an address. Each row has one thing wrong: a scheduler that refuses with a printer
    // that works, or a scheduler that works with an address where nothing answers.
    void failuresLeaveNoQueue_data()
    {
        QTest::addColumn<QString>("scheduler");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("says");
        const QString printer = test::device();
        QTest::newRow("refused for rights") << "QUILLMARK_TEST_DENY_CUPS_SERVER" << printer << "needs_rights"
                                            << "lpadmin";
        // Nothing listens on the scheduler's spare port + 10.
        const QString silent = QStringLiteral("ipp://127.0.0.1:%1/ipp/print")
                                   .arg(qEnvironmentVariableIntValue("QUILLMARK_TEST_PRINTER_PORT") + 10);
        QTest::newRow("printer does not answer") << "QUILLMARK_TEST_SETUP_CUPS_SERVER" << silent << "failed"
                                                 << "does not answer";
    }
    // --queue fixes the name in advance, so the case knows exactly which leftover to look for
    // after the failure.
    void failuresLeaveNoQueue()
    {
        QFETCH(QString, scheduler);
        QFETCH(QString, address);
        QFETCH(QString, status);
        QFETCH(QString, says);
        const QString server = qEnvironmentVariable(scheduler.toLatin1().constData());
        const Run added = cli({QStringLiteral("add-printer"), address, QStringLiteral("--queue"),
                               QStringLiteral("Half_Made"), QStringLiteral("--json")},
                              server);
        QCOMPARE(added.exitCode, 1);
        QCOMPARE(added.json.value(QStringLiteral("status")).toString(), status);
        QVERIFY2(added.json.value(QStringLiteral("message")).toString().contains(says),
                 qPrintable(added.json.value(QStringLiteral("message")).toString()));
        // Asked of the same scheduler the command was sent to. Without the argument the question
        // would go to the default one, where a leftover queue of the refusing scheduler would not
        // show.
        QVERIFY(!queues(server).contains(QStringLiteral("Half_Made")));
    }

    // A CUPS queue can be held up in two independent ways: cupsdisable stops it printing,
    // cupsreject stops it taking new jobs. Resume has to undo both, and the health check's "ready"
    // is the proof. The queue stays behind for the next case.
    void aPausedQueueResumes()
    {
        QCOMPARE(
            cli({QStringLiteral("add-printer"), test::device(), QStringLiteral("--queue"), QStringLiteral("Paused_Q")})
                .exitCode,
            0);
        QVERIFY(setupCups({QStringLiteral("cupsdisable"), QStringLiteral("-r"), QStringLiteral("Maintenance"),
                           QStringLiteral("Paused_Q")}));
        QVERIFY(setupCups({QStringLiteral("cupsreject"), QStringLiteral("Paused_Q")}));
        const Run resumed = cli({QStringLiteral("resume"), QStringLiteral("Paused_Q")});
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.err));
        const Run check = cli({QStringLiteral("health-native"), QStringLiteral("Paused_Q"), QStringLiteral("--json")});
        const QJsonObject details = check.json.value(QStringLiteral("friendly_details")).toObject();
        QCOMPARE(details.value(QStringLiteral("severity")).toString(), QStringLiteral("ready"));
    }

    // The same queue stopped again, now resumed from the health page, whose
    // services come from a registry as in the program (the CUPS parts made
    // here, since the test does not sit where the program finds its library).
    void theHealthPageResumesAPausedQueue()
    {
        // Made by the case before this one, so this case cannot run alone on a fresh scheduler.
        const QString queue = QStringLiteral("Paused_Q");
        QVERIFY(setupCups({QStringLiteral("cupsdisable"), queue}));
        QVERIFY(setupCups({QStringLiteral("cupsreject"), queue}));
        // The page's services run in this process and find their scheduler through CUPS_SERVER, so
        // it has to name the one that holds Paused_Q before they are created.
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
        ServiceRegistry registry;
        // The factory's type is spelled out because the lambda returns a pointer to the concrete
        // class, while the registry wants one that yields the interface; std::function does the
        // conversion. Being lazy singletons, the services are registered here and made when first
        // asked for.
        registry.registerLazySingleton<Spooler>(std::function<std::unique_ptr<Spooler>()>(
            [] { return std::make_unique<NativeSpooler>(std::make_unique<cups::CupsSpoolerBackend>()); }));
        registry.registerLazySingleton<ProbeToolkit>(
            std::function<std::unique_ptr<ProbeToolkit>()>([] { return std::make_unique<QtProbeToolkit>(); }));
        registry.registerLazySingleton<NameResolver>(
            std::function<std::unique_ptr<NameResolver>()>([] { return std::make_unique<AvahiNameResolver>(); }));
        registry.registerLazySingleton<ServiceBrowser>(
            std::function<std::unique_ptr<ServiceBrowser>()>([] { return std::make_unique<AvahiBrowser>(); }));
        registry.registerLazySingleton<PrinterDevice>(std::function<std::unique_ptr<PrinterDevice>()>([] {
            return std::make_unique<NativePrinterDevice>([] { return std::make_unique<cups::CupsDeviceBackend>(); });
        }));
        // The one fake among the registered services; the others are the implementations the case
        // means to exercise.
        registry.registerLazySingleton<UrlLauncher>(
            std::function<std::unique_ptr<UrlLauncher>()>([] { return std::make_unique<test::FakeLauncher>(); }));
        registry.registerLazySingleton<PrinterAdmin>(std::function<std::unique_ptr<PrinterAdmin>()>([] {
            return std::make_unique<NativePrinterAdmin>([] { return std::make_unique<cups::CupsAdminBackend>(); });
        }));
        // The page is given the registry by reference to work from and is declared after it, so it
        // is destroyed first. The registrations above have to be complete by this point.
        PrinterHealthPage page(registry);
        page.resize(1030, 1000);
        page.show();
        // Runs the first check to its end while the event loop keeps turning. The detail view is
        // waited for separately below, as the page builds it in response to the result.
        QCoro::waitFor(page.model().runHealthCheck(queue));
        QTRY_VERIFY_WITH_TIMEOUT(page.detailView(), 30000);
        // Found by object name. The button is there because the check saw a stopped queue; its
        // absence later is how the case knows that the second check saw a working one.
        auto *resume = page.detailView()->findChild<QAbstractButton *>(QStringLiteral("resumePrinter"));
        QVERIFY(resume);
        // From here on the pointer is not used again. The wait below asks for detailView() afresh
        // on each poll and allows for null, since the new check may replace the view and the
        // button with it.
        resume->click();
        // The resume, then the new check: each bounded by the seam and the spooler.
        QTRY_VERIFY_WITH_TIMEOUT(
            !page.actions()->isBusy() && !page.model().isRunning() && page.detailView()
                && !page.detailView()->findChild<QAbstractButton *>(QStringLiteral("resumePrinter")),
            60000);
        QCOMPARE(page.actions()->message(), QStringLiteral("Paused_Q is accepting jobs and printing again."));
        // The answer has to outlast the new check: the label is looked up in the view as it is now
        // and must still carry the action's message.
        QCOMPARE(page.detailView()->findChild<QLabel *>(QStringLiteral("actionAnswer"))->text(),
                 page.actions()->message());
        QCOMPARE(page.model().friendlyData()->value(QStringLiteral("severity")).toString(), QStringLiteral("ready"));
    }

    // The count of unfinished jobs tells the story: 2 submitted, still 2 after "n", 3 more
    // arriving while the question stands, 3 left after "y" cancels the first 2, and 0 after --yes.
    void stuckJobsGoOnlyAfterConfirmation()
    {
        // The same printer under another address: a queue of its own.
        const QString device =
            QStringLiteral("ipp://localhost:%1/ipp/print").arg(qEnvironmentVariable("QUILLMARK_TEST_PRINTER_PORT"));
        QCOMPARE(
            cli({QStringLiteral("add-printer"), device, QStringLiteral("--queue"), QStringLiteral("Stuck_Q")}).exitCode,
            0);
        // The queue is stopped so that its jobs stay unfinished. The three submitted later carry
        // no hold of their own and would otherwise print, changing the counts.
        QVERIFY(setupCups({QStringLiteral("cupsdisable"), QStringLiteral("Stuck_Q")}));
        for (int i = 0; i < 2; ++i)
            QVERIFY(setupCups({QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("Stuck_Q"),
                               QStringLiteral("-o"), QStringLiteral("job-hold-until=indefinite"),
                               QStringLiteral("/usr/share/cups/data/testprint")}));
        // Counts what the command line itself lists, asking anew at each call.
        auto pending = [] {
            return cli({QStringLiteral("jobs"), QStringLiteral("Stuck_Q"), QStringLiteral("--json")})
                .json.value(QStringLiteral("jobs"))
                .toArray()
                .size();
        };
        QCOMPARE(pending(), 2);

        // The empty server argument leaves the default scheduler in place, and "n\n" is the typed
        // answer. Declining exits with 1, so a script can tell it from a cancellation that went
        // through.
        const Run declined = cli({QStringLiteral("cancel-jobs"), QStringLiteral("Stuck_Q")}, QString(), "n\n");
        QCOMPARE(declined.exitCode, 1);
        QVERIFY2(declined.out.contains(QLatin1String("Cancel the 2 unfinished jobs on Stuck_Q?")),
                 qPrintable(declined.out));
        QCOMPARE(pending(), 2);

        // Jobs that come while the user reads the question are not among
        // those agreed to: they stay.
        auto submitMore = [] {
            // Runs while the confirmation is open. QVERIFY returns from the function it stands in,
            // so a failure in here marks the case as failed but leaves just the lambda; the lines
            // after the command still run.
            for (int i = 0; i < 3; ++i)
                QVERIFY(setupCups({QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("Stuck_Q"),
                                   QStringLiteral("/usr/share/cups/data/testprint")}));
        };
        const Run confirmed =
            cli({QStringLiteral("cancel-jobs"), QStringLiteral("Stuck_Q")}, QString(), "y\n", submitMore);
        QCOMPARE(confirmed.exitCode, 0);
        QVERIFY2(confirmed.out.contains(QLatin1String("Cancel the 2 unfinished jobs on Stuck_Q?")),
                 qPrintable(confirmed.out));
        // Two, although five jobs are in the queue by now: the command acts on the jobs it asked
        // about, not on whatever the queue holds when the answer comes.
        QVERIFY2(confirmed.out.contains(QLatin1String("2 jobs were canceled.")), qPrintable(confirmed.out));
        QCOMPARE(pending(), 3);

        // --yes leaves out the question, so the command takes the jobs it finds, here the three
        // that were spared before.
        const Run all = cli({QStringLiteral("cancel-jobs"), QStringLiteral("Stuck_Q"), QStringLiteral("--yes")});
        QCOMPARE(all.exitCode, 0);
        QVERIFY2(all.out.contains(QLatin1String("3 jobs were canceled.")), qPrintable(all.out));
        QCOMPARE(pending(), 0);
    }

    // A printer whose answer never ends, or is too big: asking it (the first
    // step of "Add by address") and setting it up each end at the exchange's
    // deadline or size limit with a plain answer, and the administration's
    // worker takes the next call.
    void aPrinterWhoseAnswerNeverEndsIsLeftInTime_data()
    {
        // The texts below contain the limits set in the case itself: "0.5 s" is its 500 ms
        // exchange and "64 KiB" its maxAnswerBytes. Change them together.
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("says");
        const QString late = QStringLiteral("did not answer in full within 0.5 s");
        Reply endless{200, "application/ipp", ippAttribute(0x41, "x", "y")};
        endless.lead = ippHead() + '\x04';
        // Something arrives every millisecond, so a time-out that counts silence would start over
        // each time. What can end this answer is a deadline over the whole exchange.
        endless.trickleMs = 1;
        QTest::newRow("an answer without end") << endless << late;
        // HTTP allows any number of interim 1xx responses before the real one, so a client that
        // simply skips them would wait here for ever without seeing anything malformed.
        Reply continuing{100, QByteArray(), "HTTP/1.1 100 Continue\r\n\r\n"};
        continuing.trickleMs = 1;
        QTest::newRow("100 Continue without end") << continuing << late;
        Reply silent;
        silent.silent = true;
        QTest::newRow("silent") << silent << late;
        // Attributes of 8 bytes each, as fast as the test can send them.
        Reply flood{200, "application/ipp", ippAttribute(0x41, "x", "yy")};
        // In IPP's encoding the attribute takes a tag (1 byte), a name length (2), the name "x"
        // (1), a value length (2) and the value "yy" (2), which makes the 8 bytes.
        flood.lead = ippHead() + '\x04';
        // 64 MiB is 1024 times the 64 KiB the case allows, so the size limit is reached long
        // before the stream could end by itself. This row expects the message about size, not the
        // one about time.
        flood.streamBytes = 64 * 1024 * 1024;
        QTest::newRow("a flood") << flood << QStringLiteral("sent an answer larger than 64 KiB");
    }
    // Puts three calls in a row to one admin: ask the printer, set it up, list the queues. The
    // first two must fail with the row's text, and the third shows that neither left the worker
    // stuck.
    void aPrinterWhoseAnswerNeverEndsIsLeftInTime()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, says);
        test::LocalHttpServer device;
        device.route("/ipp/print", reply);
        const QString uri = QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(device.baseUrl().port());
        // Short limits for the exchange with the printer; the other time-outs keep their defaults.
        cups::CupsAdminBackend::Timeouts timeouts;
        timeouts.device.exchange = 500ms;
        timeouts.device.maxAnswerBytes = 64 * 1024;
        InProcessAdmin admin(qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"), timeouts);

        // awaited() returns an empty optional when the call does not end, so a hang fails the case
        // with a message rather than blocking the run. The optional is tested before anything in
        // it is read.
        const std::optional<DeviceCheck> check = awaited(admin->checkDevice(uri));
        QVERIFY2(check, "asking the printer did not end");
        QVERIFY(!check->answered);
        QVERIFY2(check->message.contains(says), qPrintable(check->message));

        PrinterSetup setup;
        setup.deviceUri = uri;
        setup.name = QStringLiteral("Endless_Q");
        setup.exactName = true;
        const std::optional<AdminOutcome> added = awaited(admin->addPrinter(setup));
        QVERIFY2(added, "setting the printer up did not end");
        QCOMPARE(added->status, AdminOutcome::Status::Failed);
        QVERIFY2(added->message.contains(says), qPrintable(added->message));

        // Two optionals, one inside the other: the outer one says whether the call ended, the
        // inner one whether it brought a list. Both are tested before **installed takes the list
        // out, and no queue in it may bear the failed set-up's name.
        const std::optional<std::optional<QList<InstalledPrinter>>> installed = awaited(admin->installedPrinters());
        QVERIFY2(installed && *installed, "the worker did not take the next call");
        for (const InstalledPrinter &queue : **installed)
            QVERIFY(queue.name != setup.name);
    }

    // An ipps printer that trickles its TLS handshake, a byte now and then and
    // never the whole of it (never silent long enough for libcups' own
    // time-out): asking it before adding it by its address, adding it, and
    // asking it for its health each end at the exchange's deadline, saying so.
    void aPrinterThatTricklesItsHandshakeIsLeftInTime()
    {
        test::TricklingTlsServer device(50);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(device.port());
        const QString uri = QStringLiteral("ipps://") + address + QStringLiteral("/ipp/print");

        cups::CupsAdminBackend::Timeouts timeouts;
        // Shows up as "0.5 s" in the expected text. The health question further down does not use
        // this setting and has to reach the same figure through its own fields.
        timeouts.device.exchange = 500ms;
        InProcessAdmin admin(qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"), timeouts);
        const QString late = QStringLiteral("did not finish the encrypted connection within 0.5 s");
        const std::optional<DeviceCheck> check = awaited(admin->checkDevice(uri));
        QVERIFY2(check, "asking the printer before adding it did not end");
        QVERIFY(!check->answered);
        QVERIFY2(check->message.contains(late), qPrintable(check->message));

        PrinterSetup setup;
        setup.deviceUri = uri;
        setup.name = QStringLiteral("Trickling_Q");
        setup.exactName = true;
        const std::optional<AdminOutcome> added = awaited(admin->addPrinter(setup));
        QVERIFY2(added, "adding the printer did not end");
        QCOMPARE(added->status, AdminOutcome::Status::Failed);
        QVERIFY2(added->message.contains(late), qPrintable(added->message));
        QVERIFY(!queues().contains(setup.name));

        // The health check goes through a different class with a backend of its own, so its
        // deadline has to be shown separately from that of the admin.
        NativePrinterDevice printer([] { return std::make_unique<cups::CupsDeviceBackend>(); });
        device::AttributesRequest request;
        request.address = "127.0.0.1";
        request.port = device.port();
        request.resource = "/ipp/print";
        request.tls = true;
        request.printerUri = uri.toStdString();
        request.hostName = "127.0.0.1";
        // The two limits add up to the deadline for the exchange: 250 ms to connect and 250 ms to
        // answer give the 0.5 s in the text shared with the admin's messages.
        request.connectMs = 250;
        request.answerMs = 250;
        const std::optional<device::PrinterAttributes> health = awaited(printer.printerAttributes(request));
        QVERIFY2(health, "asking the printer for its health did not end");
        QVERIFY(!health->answered);
        // Compared in full, unlike the admin's messages: the problem names the printer by address
        // and port and then gives the same reason.
        QCOMPARE(QString::fromStdString(health->problem), QStringLiteral("the printer at ") + address + ' ' + late);
        // The handshake was under way, byte by byte, when it was cut.
        QCOMPARE(device.connections(), 3);
        // The three connections belong to the check, the set-up and the health question. More than
        // 15 sends in total, over five per connection on average, show that the handshakes were
        // moving and not merely open.
        QVERIFY(device.sent() > 5 * 3);
    }

    // Ctrl-C or SIGTERM while the scheduler asks the printer for the new
    // queue's description: the command waits for the scheduler's own answer
    // (a queue deleted before it makes CUPS 2.4 use a freed printer), removes
    // the queue, and ends.
    void aStopMidAddLeavesNoQueue_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    // The timing is what makes the case: the signal has to arrive when the queue already exists
    // but the scheduler still waits for the printer. The proxy holds that moment open until
    // release().
    void aStopMidAddLeavesNoQueue()
    {
        QFETCH(int, signal);
        const QString queue = QStringLiteral("Stopped_Q");
        test::PrivateScheduler scheduler;
        // A scheduler of its own, because its question to the printer is held up on purpose and
        // because its error log is read at the end.
        QVERIFY(scheduler.start());
        // The command's own question passes; the scheduler's waits.
        test::HeldProxy device(quint16(qEnvironmentVariableIntValue("QUILLMARK_TEST_PRINTER_PORT")), 1);
        QProcess adding;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), scheduler.server());
        adding.setProcessEnvironment(env);
        adding.start(
            qEnvironmentVariable("QUILLMARK_CLI"),
            {QStringLiteral("add-printer"), device.uri(), QStringLiteral("--queue"), queue, QStringLiteral("--json")});
        // One held connection means that the command's own question has passed and the scheduler's
        // is waiting. A signal sent before this would hit an earlier stage, where there is no
        // queue to remove.
        QTRY_COMPARE_WITH_TIMEOUT(device.held(), 1, kHangMs);
        QVERIFY(hasQueue(scheduler, queue));

        QCOMPARE(::kill(pid_t(adding.processId()), signal), 0);
        // Each read empties the buffer and QTRY evaluates its expression again and again, so the
        // pieces are gathered here; otherwise a word split between two reads would be missed.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += adding.readAllStandardError()).contains("stopping"), kHangMs);
        // The signal has been taken note of, yet the command still runs and the queue still
        // exists: nothing is removed while the scheduler is at work on it.
        QCOMPARE(adding.state(), QProcess::Running);
        QVERIFY(hasQueue(scheduler, queue));
        // Lets the scheduler's question reach the printer. The command is waiting for the outcome
        // of that, so it can finish only after this.
        device.release();
        QTRY_COMPARE_WITH_TIMEOUT(adding.state(), QProcess::NotRunning, kHangMs);
        // NormalExit with code 1 means the program handled the signal and ended by itself. Had the
        // signal killed it, QProcess would report CrashExit and there would be no JSON to read.
        QCOMPARE(adding.exitStatus(), QProcess::NormalExit);
        QCOMPARE(adding.exitCode(), 1);
        const QJsonObject outcome = QJsonDocument::fromJson(adding.readAllStandardOutput()).object();
        QCOMPARE(outcome.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
        QVERIFY2(outcome.value(QStringLiteral("message")).toString().contains(QLatin1String("was removed again")),
                 qPrintable(outcome.value(QStringLiteral("message")).toString()));
        QVERIFY(!hasQueue(scheduler, queue));
        QFile log(scheduler.root() + QStringLiteral("/log/error_log"));
        // "(null)" is what glibc prints for a missing string, so in this log it would hint at a
        // printer used after it was freed. If the log cannot be opened, this extra check is passed
        // over.
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray logged = log.readAll();
            QVERIFY2(!logged.contains("(null)"), logged.constData());
        }
    }

    // A stop while the printer trickles its answer, or its TLS handshake,
    // ends the question at once.
    void aStopWhileAskingThePrinterEndsAtOnce_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("its answer trickled") << false;
        QTest::newRow("its TLS handshake trickled") << true;
    }
    // Unlike the case before, the stop comes during the command's own question, before the
    // scheduler has been given anything. There is no queue to wait for or remove, so the command
    // can drop the question and end.
    void aStopWhileAskingThePrinterEndsAtOnce()
    {
        QFETCH(bool, tls);
        test::LocalHttpServer device;
        Reply endless{200, "application/ipp", ippAttribute(0x41, "x", "y")};
        endless.lead = ippHead() + '\x04';
        endless.trickleMs = 1;
        device.route("/ipp/print", endless);
        test::TricklingTlsServer handshaking(50);
        // Both servers run in both rows; the address decides which one is asked, with ipps leading
        // to the trickled handshake and ipp to the trickled answer.
        const QString uri = tls ? QStringLiteral("ipps://127.0.0.1:%1/ipp/print").arg(handshaking.port())
                                : QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(device.baseUrl().port());
        QProcess adding;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
        adding.setProcessEnvironment(env);
        adding.start(qEnvironmentVariable("QUILLMARK_CLI"),
                     {QStringLiteral("add-printer"), uri, QStringLiteral("--queue"), QStringLiteral("Asked_Q"),
                      QStringLiteral("--json")});
        // Waits until the question is really under way before stopping it. A handshake that never
        // finishes brings no HTTP request to count, so that row counts what the TLS server has
        // sent instead.
        if (tls)
            QTRY_VERIFY_WITH_TIMEOUT(handshaking.sent() > 5, kHangMs); // under way
        else
            QTRY_COMPARE_WITH_TIMEOUT(device.requestCount("/ipp/print"), 1, kHangMs);
        QCOMPARE(::kill(pid_t(adding.processId()), SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(adding.state(), QProcess::NotRunning, kHangMs);
        QCOMPARE(adding.exitCode(), 1);
        const QJsonObject outcome = QJsonDocument::fromJson(adding.readAllStandardOutput()).object();
        // The exact text sets this apart from a stop in the middle of an addition, whose message
        // says that the queue "was removed again".
        QCOMPARE(outcome.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Stopped before anything was set up."));
        QVERIFY(!queues().contains(QStringLiteral("Asked_Q")));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included below, where the class is complete.
QUILLMARK_TEST_MAIN(TstPrinterAdmin) // widgets: the health page's case
#include "tst_printer_admin.moc"

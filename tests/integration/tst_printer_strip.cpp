// The Printer Health page's strip of all printers over a scheduler of the
// test's own whose queues are in known states: ready, paused, out of paper,
// unreachable (its device refuses connections, as a printer switched off
// does) and low on a supply (a simulated printer of the test's own, asked
// over IPP). Each card says its state; a click checks that printer; the
// strip reads again on an event, filters by name and keeps whether it was
// collapsed. Screenshots in both themes, at 1280x720 and 800x560.

#include "health_fakes.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_strip.h"
#include "private_printer.h"
#include "private_scheduler.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

using namespace quillmark;

namespace {

const QString kReady = QStringLiteral("Ready_Front_Desk");
const QString kPaused = QStringLiteral("Paused_Back_Office");
const QString kPaperless = QStringLiteral("Paperless_Copier");
const QString kUnreachable = QStringLiteral("Unreachable_Annex");
const QString kLowToner = QStringLiteral("Low_Toner_Lab");
// The set-up mDNS responder's host: it resolves to 127.0.0.1, where the
// simulated printer answers.
const QString kSetupHost = QStringLiteral("quillmark-setup.local");

// A loopback port nobody listens on: connections to it are refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Whether the preferences, where the strip keeps it, say collapsed.
bool collapsedInPreferences()
{
    const QSettings preferences(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillmark"),
                                QStringLiteral("preferences"));
    return preferences.value(PrinterStrip::kCollapsedKey, false).toBool();
}

} // namespace

class TestPrinterStrip : public QObject {
    Q_OBJECT
private:
    test::PrivateScheduler m_scheduler{QStringList{kSetupHost}}; // resolves it too
    test::PrivatePrinter m_printer{test::PrinterIdentity{QStringLiteral("Low Toner Lab")}};
    std::unique_ptr<NativeSpooler> m_spooler;
    QtProbeToolkit m_toolkit;
    std::unique_ptr<AvahiNameResolver> m_resolver;
    std::unique_ptr<AvahiBrowser> m_browser;
    NativePrinterDevice m_device{[] { return std::make_unique<cups::CupsDeviceBackend>(); }};
    test::FakeLauncher m_launcher;
    std::unique_ptr<PrinterHealthViewModel> m_model;
    std::unique_ptr<PrinterHealthPage> m_page;

    PrinterStrip *strip() const { return m_page->printerStrip(); }
    QString stateOf(const QString &printer) const
    {
        QueueCard *card = strip()->card(printer);
        return card ? card->stateText() : QString();
    }
    bool addQueue(const QString &name, const QString &device, const QString &location = {})
    {
        QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), device};
        if (!location.isEmpty())
            arguments << QStringLiteral("-L") << location;
        return m_scheduler.tool(QStringLiteral("lpadmin"), arguments);
    }
    // Reads again until `printer`'s card says `state` (the print system
    // changes some states on its own time), within a bound.
    bool readUntil(const QString &printer, const QString &state)
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const int done = strip()->readingsDone();
            strip()->refresh();
            if (!QTest::qWaitFor([&] { return strip()->readingsDone() > done; }, 20000))
                return false;
            if (stateOf(printer) == state)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    void shoot(const QString &name)
    {
        const QSize size = m_page->size();
        for (const QSize shotSize : {QSize(1280, 720), QSize(800, 560)}) {
            m_page->resize(shotSize);
            for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
                ui::applyTheme(mode);
                QTest::qWait(0);
                const QString variant = QStringLiteral("-%1x%2").arg(shotSize.width()).arg(shotSize.height())
                    + (mode == ui::ThemeMode::Dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
                test::saveScreenshot(m_page.get(), name + variant);
            }
        }
        ui::applyTheme(ui::ThemeMode::Light);
        m_page->resize(size);
        QTest::qWait(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ui::applyTheme(ui::ThemeMode::Light);
        // Before anything in this process speaks to D-Bus: the set-up responder's bus.
        const QString bus = qEnvironmentVariable("QUILLMARK_TEST_SETUP_DBUS");
        QVERIFY(!bus.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.toUtf8());
        m_resolver = std::make_unique<AvahiNameResolver>();
        m_browser = std::make_unique<AvahiBrowser>();
        QVERIFY(m_scheduler.start());
        QVERIFY(m_printer.start(bus));
        QVERIFY(m_printer.setSupplies({20, 70, 65, 60, 5}));
        QVERIFY(addQueue(kReady, QStringLiteral("file:///dev/null"), QStringLiteral("Front desk, ground floor")));
        QVERIFY(m_scheduler.tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kReady}));
        QVERIFY(addQueue(kPaused, QStringLiteral("file:///dev/null")));
        QVERIFY(m_scheduler.tool(QStringLiteral("cupsdisable"),
                                 {QStringLiteral("-r"), QStringLiteral("Maintenance"), kPaused}));
        QVERIFY(addQueue(kPaperless, QStringLiteral("file:///dev/null")));
        QVERIFY(m_scheduler.setReasons(kPaperless, QStringLiteral("media-empty-error")));
        QVERIFY(addQueue(kUnreachable, QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(closedPort()),
                         QStringLiteral("Annex")));
        // A job makes the scheduler try the device, and say that it cannot reach it.
        QVERIFY(m_scheduler.tool(QStringLiteral("lp"),
                                 {QStringLiteral("-d"), kUnreachable, QStringLiteral("-t"), QStringLiteral("Waits"),
                                  QStringLiteral("/etc/hostname")}));
        // A network printer asked over IPP for its supplies, under a name the responder resolves.
        QVERIFY(addQueue(kLowToner, QStringLiteral("ipp://%1:%2/ipp/print").arg(kSetupHost).arg(m_printer.port()),
                         QStringLiteral("Lab")));

        const QByteArray previous = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", m_scheduler.server().toUtf8());
        m_spooler = std::make_unique<NativeSpooler>(std::make_unique<cups::CupsSpoolerBackend>());
        m_model = std::make_unique<PrinterHealthViewModel>(*m_spooler,
                                                           ProbeSeams{m_toolkit, *m_resolver, m_device, *m_browser});
        QCoro::waitFor(m_model->loadPrinters()); // the worker has read the server by now
        qputenv("CUPS_SERVER", previous);
        QVERIFY(!collapsedInPreferences()); // private preferences, new for each run
        HealthPageTimings timings;
        timings.clock = [] { return QTime(10, 1); }; // never a five-minute mark: no run of the page's own
        m_page = std::make_unique<PrinterHealthPage>(*m_model, m_launcher, nullptr, timings);
        m_page->resize(1280, 720);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Shown, the page checks the default printer once; the strip reads every queue.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->diagnosticsSummary() && !m_model->isRunning(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(strip()->readingsDone() >= 1, 30000);
    }

    void eachCardSaysItsState_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("state");
        QTest::newRow("ready") << kReady << "Ready";
        QTest::newRow("paused") << kPaused << "Paused";
        QTest::newRow("out of paper") << kPaperless << "Needs attention";
        QTest::newRow("unreachable") << kUnreachable << "Offline";
        QTest::newRow("low supply") << kLowToner << "Needs attention";
    }
    void eachCardSaysItsState()
    {
        QFETCH(QString, printer);
        QFETCH(QString, state);
        QCOMPARE(strip()->cards().size(), 5);
        QVERIFY2(readUntil(printer, state), qPrintable(printer + QStringLiteral(": ") + stateOf(printer)));
        QueueCard *card = strip()->card(printer);
        // A focusable button whose accessible name says the printer and its state.
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QVERIFY2(accessible->text(QAccessible::Name).startsWith(printer + QStringLiteral(", ") + state),
                 qPrintable(accessible->text(QAccessible::Name)));
    }

    // The default printer marked, its location, and the low supply's bars
    // read from the printer itself.
    void theDefaultAndTheSupplies()
    {
        QueueCard *ready = strip()->card(kReady);
        QVERIFY(ready->queue().isDefault);
        QVERIFY(ready->accessibleName().endsWith(QStringLiteral(", default printer")));
        QCOMPARE(ready->queue().location, QStringLiteral("Front desk, ground floor"));
        QVERIFY(!strip()->card(kPaused)->queue().isDefault);
        const QList<SupplyLevel> supplies = strip()->card(kLowToner)->queue().supplies;
        QVERIFY2(supplies.size() >= 4, qPrintable(QString::number(supplies.size())));
        QVERIFY(std::any_of(supplies.begin(), supplies.end(), [](const SupplyLevel &s) { return s.level == 5; }));
        QCOMPARE(strip()->card(kUnreachable)->jobsText(), QStringLiteral("1 job waiting"));
        shoot(QStringLiteral("health-all-printers"));
    }

    // A card's click selects that printer and runs its check.
    void aClickChecksThatPrinter()
    {
        QVERIFY(m_model->selectedPrinter() != kPaused);
        QTest::mouseClick(strip()->card(kPaused), Qt::LeftButton);
        QCOMPARE(m_model->selectedPrinter(), std::optional<QString>(kPaused));
        QVERIFY(m_model->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(m_model->diagnosticsSummary() && !m_model->isRunning(), 60000);
        QCOMPARE(countVerdict(m_model->diagnosticsSteps(), m_model->diagnosticsSummary()).verdict, Verdict::Critical);
        QVERIFY(strip()->card(kPaused)->isSelected());
        QVERIFY(!strip()->card(kReady)->isSelected());
        // From the keyboard: the focused card and Enter.
        strip()->card(kPaperless)->setFocus();
        QTest::keyClick(strip()->card(kPaperless), Qt::Key_Return);
        QCOMPARE(m_model->selectedPrinter(), std::optional<QString>(kPaperless));
        QTRY_VERIFY_WITH_TIMEOUT(m_model->diagnosticsSummary() && !m_model->isRunning(), 60000);
    }

    // Where the listener runs, an event (not the timer) makes it read again.
    void anEventReadsAgain()
    {
        strip()->setEventsLive(true);
        QVERIFY(!strip()->refreshTimer().isActive());
        QVERIFY(m_scheduler.tool(QStringLiteral("cupsenable"), {kPaused}));
        const int done = strip()->readingsDone();
        strip()->noteEvent();
        QTRY_VERIFY_WITH_TIMEOUT(strip()->readingsDone() > done, 20000);
        QCOMPARE(stateOf(kPaused), QStringLiteral("Ready"));
        strip()->setEventsLive(false);
        QVERIFY(strip()->refreshTimer().isActive());
        QCOMPARE(strip()->refreshTimer().interval(), 60000);
    }

    void filtersByName()
    {
        strip()->filterField()->setText(QStringLiteral("toner"));
        for (QueueCard *card : strip()->cards())
            QCOMPARE(card->isVisible(), card->printer() == kLowToner);
        strip()->filterField()->setText(QStringLiteral("nothing like it"));
        QVERIFY(strip()->findChild<QLabel *>(QStringLiteral("allPrintersNotice"))->isVisible());
        strip()->filterField()->clear();
        for (QueueCard *card : strip()->cards())
            QVERIFY(card->isVisible());
    }

    // Collapsed, it stays so for the next page (the preferences keep it).
    void remembersCollapsed()
    {
        strip()->toggle()->click();
        QVERIFY(strip()->isCollapsed());
        QVERIFY(!strip()->findChild<QScrollArea *>(QStringLiteral("allPrintersScroller"))->isVisible());
        QVERIFY(collapsedInPreferences());
        shoot(QStringLiteral("health-all-printers-collapsed"));
        PrinterStrip another(*m_spooler, *m_resolver, m_device);
        QVERIFY(another.isCollapsed());
        strip()->toggle()->click();
        QVERIFY(!strip()->isCollapsed());
        QVERIFY(!collapsedInPreferences());
    }

    // No card, and a word why, kept through collapsing: a print system with
    // no printer, and one that does not answer.
    void nothingToShow_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no printer") << qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER")
                                    << "No printer is installed.";
        QTest::newRow("no print system") << QStringLiteral("localhost:9") << "The print system did not answer: ";
    }
    void nothingToShow()
    {
        QFETCH(QString, server);
        QFETCH(QString, notice);
        const QByteArray previous = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", server.toUtf8());
        NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>());
        QCoro::waitFor(spooler.schedulerState()); // the worker has read the server by now
        qputenv("CUPS_SERVER", previous);
        PrinterStrip strip(spooler, *m_resolver, m_device);
        strip.show();
        QTRY_VERIFY_WITH_TIMEOUT(strip.readingsDone() >= 1, 30000);
        QVERIFY(strip.cards().isEmpty());
        auto *said = strip.findChild<QLabel *>(QStringLiteral("allPrintersNotice"));
        QVERIFY2(said->text().startsWith(notice), qPrintable(said->text()));
        QVERIFY(said->isVisible());
        strip.setCollapsed(true);
        QVERIFY(!said->isVisible());
        strip.setCollapsed(false);
        QVERIFY(said->isVisible());
    }

    void cleanupTestCase()
    {
        m_page.reset();
        m_model.reset();
        m_spooler.reset();
        m_browser.reset();
        m_resolver.reset();
    }
};

QUILLMARK_TEST_MAIN(TestPrinterStrip)
#include "tst_printer_strip.moc"

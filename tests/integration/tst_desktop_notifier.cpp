// Printer events as desktop notifications, on a private session bus: a small
// notification server records what it was asked to show and sends the user's
// action back; a burst that comes before the server first answers is one
// notification with nothing dropped; with no server on the bus, one log line
// and no error; the programs' notifier, from its module, on the session bus.
// The bursts' window runs on a clock the test moves.

#include "fake_clock.h"
#include "monitoring/desktop_notifier.h"
#include "monitoring/printer_notifier.h"
#include "test_main.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// The freedesktop notification service, as far as the notifier uses it.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call. Entries are kept in arrival order, so the entry at index n belongs
    // to the notification with id 101 + n.
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;
    // What GetCapabilities answers. It is a plain member so that a test can extend it before the
    // notifier asks.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    // The parameter types form the D-Bus signature, so the unused ones must stay even though they
    // have no names. The id is taken after the append: the first call returns 100 + 1 = 101, the
    // second 102.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        shown << Shown{summary, body, actions, hints};
        return uint(100 + shown.size());
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

// Set by initTestCase and needed by recordMessage, which passes each message on through it.
QtMessageHandler previousHandler = nullptr;
QStringList logged;

// Keeps a copy of the message for counting, then hands it to the earlier handler so that it still
// reaches the test's output.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logged << message;
    previousHandler(type, context, message);
}

PrinterEvent makeEvent(PrinterEvent::Kind kind, const QString &printer, const QString &text,
                       const QString &jobName = {})
{
    return PrinterEvent{kind, printer, {}, text, jobName.isEmpty() ? 0 : 7, jobName, QDateTime::currentDateTime()};
}

constexpr std::chrono::milliseconds kWindow{2000};

} // namespace

class TestDesktopNotifier : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;

    QDBusConnection connect(const QString &name) { return QDBusConnection::connectToBus(m_address, name); }
    // The server on the bus under the service's name, on a connection of its own.
    bool publish(NotificationServer &server, const QString &connection)
    {
        QDBusConnection bus = connect(connection);
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
            && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void withdraw(const QString &connection)
    {
        connect(connection).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(connection);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The socket lies in the temporary directory, so the desktop's own session bus and its
        // real notification service stay out of the test.
        m_address = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                     QStringLiteral("--address=") + m_address, QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(m_bus.waitForReadyRead(10000)); // the address, once it listens
        QVERIFY(connect(QStringLiteral("probe")).isConnected());
        // Installed only after the bus has proved reachable, as a failed check above leaves this
        // function early.
        previousHandler = qInstallMessageHandler(recordMessage);
    }

    void noServiceIsOneLogLine()
    {
        DesktopNotifier notifier(connect(QStringLiteral("lonely")));
        QSignalSpy checked(&notifier, &DesktopNotifier::serviceChecked);
        logged.clear();
        for (int i = 0; i < 3; ++i)
            notifier.notify(
                makeEvent(PrinterEvent::Kind::Problem, QStringLiteral("Office"), QStringLiteral("No paper")));
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 10000);
        // A later event asks again (a service may have come) and says nothing more.
        notifier.notify(makeEvent(PrinterEvent::Kind::Warning, QStringLiteral("Office"), QStringLiteral("Low toner")));
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 2, 10000);
        QCOMPARE(checked[0][0].toBool(), false);
        QCOMPARE(checked[1][0].toBool(), false);
        QCOMPARE(logged.filter(QStringLiteral("no desktop notification service")).size(), 1);
        QCOMPARE(notifier.shown(), 0);
    }

    void notificationsAndTheirActions()
    {
        NotificationServer server;
        server.capabilities << QStringLiteral("body-markup");
        QVERIFY(publish(server, QStringLiteral("server")));

        test::FakeClock clock;
        DesktopNotifier notifier(connect(QStringLiteral("client")), {kWindow, clock.timers()});
        QSignalSpy actions(&notifier, &DesktopNotifier::actionInvoked);
        // Two bursts: each printer's event in its own notification.
        notifier.notify(
            makeEvent(PrinterEvent::Kind::Problem, QStringLiteral("Front \"desk\""), QStringLiteral("No paper")));
        clock.advance(kWindow);
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shown(), 1, 10000);
        notifier.notify(makeEvent(PrinterEvent::Kind::JobAborted, QStringLiteral("Back"),
                                  QStringLiteral("Aborted: <b>backend</b> errors"), QStringLiteral("a\x1b[2Jb.pdf")));
        clock.advance(kWindow);
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shown(), 2, 10000);

        QCOMPARE(server.shown[0].summary, QStringLiteral("Front \"desk\""));
        QCOMPARE(server.shown[0].body, QStringLiteral("No paper"));
        QCOMPARE(server.shown[0].actions, (QStringList{"check-printer", "Check printer"}));
        QCOMPARE(server.shown[0].hints.value("urgency").toInt(), 2);
        QCOMPARE(server.shown[1].actions, (QStringList{"open-queue", "Open queue"}));
        // Markup the server would render is escaped; control characters are gone.
        QCOMPARE(server.shown[1].body,
                 QStringLiteral("Job \u201ca [2Jb.pdf\u201d: Aborted: &lt;b&gt;backend&lt;/b&gt; errors"));

        Q_EMIT server.ActionInvoked(101, QStringLiteral("check-printer"));
        Q_EMIT server.ActionInvoked(102, QStringLiteral("open-queue"));
        Q_EMIT server.ActionInvoked(999, QStringLiteral("check-printer")); // another program's
        QTRY_COMPARE_WITH_TIMEOUT(actions.size(), 2, 10000);
        QCOMPARE(actions[0], (QVariantList{"check-printer", "Front \"desk\""}));
        QCOMPARE(actions[1], (QVariantList{"open-queue", "Back"}));
        withdraw(QStringLiteral("server"));
    }

    // A hundred events before the server's first answer, then a hundred more:
    // one notification each burst, one printer's under its name, many
    // printers' as one.
    void burstBeforeTheServiceAnswers_data()
    {
        QTest::addColumn<int>("printers");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("one printer") << 1 << "Queue 0"
                                     << "and 95 more" << QStringList{"check-printer", "Check printer"};
        QTest::newRow("a hundred printers") << 100 << "100 printers need attention"
                                            << "and 95 more printers" << QStringList{"check-printer", "Check printers"};
    }
    void burstBeforeTheServiceAnswers()
    {
        QFETCH(int, printers);
        QFETCH(QString, summary);
        QFETCH(QString, lastLine);
        QFETCH(QStringList, actions);
        NotificationServer server;
        QVERIFY(publish(server, QStringLiteral("burst server")));

        test::FakeClock clock;
        DesktopNotifier notifier(connect(QStringLiteral("burst client")), {kWindow, clock.timers()});
        QSignalSpy checked(&notifier, &DesktopNotifier::serviceChecked);
        auto burst = [&] {
            for (int i = 0; i < 100; ++i)
                notifier.notify(makeEvent(PrinterEvent::Kind::Problem, QStringLiteral("Queue %1").arg(i % printers),
                                          QStringLiteral("Paper jam in tray %1").arg(i)));
            clock.advance(kWindow);
        };
        burst();
        QCOMPARE(checked.size(), 0); // all of them before the answer
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shown(), 1, 10000);
        QCOMPARE(checked.size(), 1);
        burst();
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shown(), 2, 10000);
        clock.advance(1h);
        QTest::qWait(0);
        QCOMPARE(server.shown.size(), 2);
        for (const NotificationServer::Shown &shown : std::as_const(server.shown)) {
            QCOMPARE(shown.summary, summary);
            QCOMPARE(shown.body.split(QLatin1Char('\n')).last(), lastLine);
            QCOMPARE(shown.actions, actions);
        }
        withdraw(QStringLiteral("burst server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("burst client"));
    }

    // The notifier the programs use: the first event loads the module, whose
    // notifier shows it on the session bus, and the user's action on it comes
    // back through the one the programs hold.
    void theModulesNotifierOnTheSessionBus()
    {
        NotificationServer server;
        QVERIFY(publish(server, QStringLiteral("module server")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        test::FakeClock clock;
        const std::unique_ptr<PrinterNotifier> notifier = makeDesktopNotifier({kWindow, clock.timers()});
        QSignalSpy actions(notifier.get(), &PrinterNotifier::actionInvoked);
        notifier->notify(makeEvent(PrinterEvent::Kind::Problem, QStringLiteral("Office"), QStringLiteral("No paper")));
        clock.advance(kWindow);
        QTRY_COMPARE_WITH_TIMEOUT(server.shown.size(), 1, 10000);
        QCOMPARE(server.shown[0].summary, QStringLiteral("Office"));
        QCOMPARE(server.shown[0].body, QStringLiteral("No paper"));
        Q_EMIT server.ActionInvoked(101, QStringLiteral("check-printer"));
        QTRY_COMPARE_WITH_TIMEOUT(actions.size(), 1, 10000);
        QCOMPARE(actions[0], (QVariantList{"check-printer", "Office"}));
        withdraw(QStringLiteral("module server"));
    }

    void cleanupTestCase()
    {
        // The earlier handler returns before the bus stops, so messages caused by the shutdown are
        // no longer recorded.
        qInstallMessageHandler(previousHandler);
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestDesktopNotifier)
#include "tst_desktop_notifier.moc"

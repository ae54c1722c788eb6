// The probes' toolkit against real programs, ports and web servers on
// loopback (scripts/test-services): every wait ends, and ends in time.

#include "platform/probes/qt_probe_toolkit.h"
#include "test_main.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace quillmark;
using namespace std::chrono_literals;

// Drives one toolkit through real child processes, TCP connects and HTTP requests, and checks both
// the outcome and, where a wait could run long, the time it took. Each call returns a coroutine
// that QCoro::waitFor blocks on while an event loop runs, so timers and the in-process servers set
// up beforehand still get their turn. Peers are either a QTcpServer on a free loopback port or the
// lab addresses, which have to be up before the test starts. The web checks are table-driven: a
// _data slot fills the rows and the slot of the same name runs once per row.
class TestProbeToolkit : public QObject {
    Q_OBJECT
private:
    QtProbeToolkit m_toolkit;

private Q_SLOTS:
    void programsRunAndEnd()
    {
        // The script writes a different word to each stream and exits non-zero, so a lost exit
        // code, or error text leaking into standardOutput, shows up.
        const ProcessOutcome echo = QCoro::waitFor(m_toolkit.runProgram(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}, 5000ms));
        QVERIFY(echo.started);
        QCOMPARE(echo.exitCode, 3);
        QCOMPARE(echo.standardOutput, QStringLiteral("out\n"));
        QCOMPARE(echo.combinedOutput(), QStringLiteral("out\nerr\n"));

        QElapsedTimer clock;
        clock.start();
        const ProcessOutcome missing =
            QCoro::waitFor(m_toolkit.runProgram(QStringLiteral("/no/such/program"), {}, 5000ms));
        QVERIFY(!missing.started);
        QVERIFY(!missing.error.isEmpty());
        // The bound sits below the 5000 ms limit passed above, so a call that only returned at its
        // limit would fail here.
        QVERIFY2(clock.elapsed() < 4000, "a missing program must fail at once, not wait out its limit");

        // The 200 ms limit cuts off a 30 s sleep; started stays true, which tells a timeout apart
        // from a program that could not be run.
        const ProcessOutcome slow =
            QCoro::waitFor(m_toolkit.runProgram(QStringLiteral("sleep"), {QStringLiteral("30")}, 200ms));
        QVERIFY(slow.started);
        QVERIFY(slow.timedOut);
    }

    // A program no longer wanted is stopped when its gate opens, long before
    // its limit; one whose gate is open already does not start.
    void programsStopWhenAsked()
    {
        auto stop = std::make_shared<SignalGate>();
        // Fires inside the waitFor below, whose event loop delivers it. The lambda shares
        // ownership of the gate.
        QTimer::singleShot(50, stop.get(), [stop] { stop->open(); });
        // exec replaces the shell with sleep, so the process being stopped is the sleeper itself
        // and no child is left behind holding the output pipe. The echo before it shows that
        // output written before the stop is kept.
        const ProcessOutcome stopped = QCoro::waitFor(m_toolkit.runProgram(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo begun; exec sleep 30")}, 20000ms,
            ProbeToolkit::kDefaultOutputLimit, stop));
        QVERIFY(stopped.started);
        QVERIFY(stopped.stopped);
        QVERIFY(!stopped.timedOut);
        QCOMPARE(stopped.exitCode, -1);
        QCOMPARE(stopped.standardOutput, QStringLiteral("begun\n"));

        // Reuses the gate opened above, which is still open, so the program must be reported as
        // stopped without having started.
        const ProcessOutcome never = QCoro::waitFor(
            m_toolkit.runProgram(QStringLiteral("true"), {}, 5000ms, ProbeToolkit::kDefaultOutputLimit, stop));
        QVERIFY(!never.started);
        QVERIFY(never.stopped);

        // A program that ends first is not touched by a gate that opens later.
        auto late = std::make_shared<SignalGate>();
        const ProcessOutcome quick = QCoro::waitFor(
            m_toolkit.runProgram(QStringLiteral("true"), {}, 5000ms, ProbeToolkit::kDefaultOutputLimit, late));
        late->open();
        QCOMPARE(quick.exitCode, 0);
        QVERIFY(!quick.stopped);
    }

    void searchPath()
    {
        QVERIFY(m_toolkit.findExecutable(QStringLiteral("sh")).has_value());
        QCOMPARE(m_toolkit.findExecutable(QStringLiteral("no-such-tool-here")), std::nullopt);
    }

    void tcpConnections()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // No accept is needed: the system completes the handshake for a listening socket.
        QVERIFY(QCoro::waitFor(m_toolkit.tcpConnect(QStringLiteral("127.0.0.1"), server.serverPort(), 2000ms)));
        // Read before close(), because a closed server reports port 0.
        const quint16 closed = server.serverPort();
        server.close();
        QVERIFY(!QCoro::waitFor(m_toolkit.tcpConnect(QStringLiteral("127.0.0.1"), closed, 2000ms)));
        QVERIFY(QCoro::waitFor(m_toolkit.tcpConnect(quillmark::test::labAddress(11), 9100, 2000ms)));
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status"); // 0: none
        QTest::newRow("200") << QStringLiteral("http://%1/").arg(quillmark::test::labAddress(11)) << 200;
        QTest::newRow("401") << QStringLiteral("http://%1/").arg(quillmark::test::labAddress(12)) << 401;
        QTest::newRow("503") << QStringLiteral("http://%1/").arg(quillmark::test::labAddress(13)) << 503;
        QTest::newRow("accepts, never answers")
            << QStringLiteral("http://%1/").arg(quillmark::test::labAddress(14)) << 0;
        QTest::newRow("nothing listens") << QStringLiteral("http://%1/").arg(quillmark::test::labAddress(20)) << 0;
        QTest::newRow("not a web address") << QStringLiteral("ftp://%1/").arg(quillmark::test::labAddress(11)) << 0;
    }
    void webPages()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        QElapsedTimer clock;
        clock.start();
        const HttpHeadOutcome head = QCoro::waitFor(m_toolkit.httpHead(QUrl(url), 2000ms, 300ms));
        // A missing status becomes 0, matching the rows that expect none; those rows must also
        // carry an error text.
        QCOMPARE(head.status.value_or(0), status);
        if (!status)
            QVERIFY(!head.error.isEmpty());
        // Leaves 500 ms of slack over the 2000 ms limit.
        QVERIFY2(clock.elapsed() < 2500, "the head wait is bounded");
    }

    // A device may answer with any status line; the probe ends once, quietly.
    void oddStatusLines_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<int>("status"); // 0: none; otherwise as Qt reads the line
        QTest::newRow("999") << QByteArray("HTTP/1.1 999 Odd") << 999;
        QTest::newRow("42") << QByteArray("HTTP/1.1 42 Odd") << 42;
        QTest::newRow("600") << QByteArray("HTTP/1.1 600 Odd") << 600;
        QTest::newRow("not a number") << QByteArray("HTTP/1.1 abc Odd") << 0;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2") << 0;
        QTest::newRow("099") << QByteArray("HTTP/1.1 099 Odd") << 99;
        QTest::newRow("0") << QByteArray("HTTP/1.1 0 Odd") << 0;
        QTest::newRow("1000") << QByteArray("HTTP/1.1 1000 Odd") << 1000;
        QTest::newRow("-1") << QByteArray("HTTP/1.1 -1 Odd") << -1;
        // A 100 is only an interim answer and no final one follows, so no status is expected,
        // whereas the 101 in the next row is reported as it stands.
        QTest::newRow("100 continue only") << QByteArray("HTTP/1.1 100 Continue") << 0;
        QTest::newRow("101") << QByteArray("HTTP/1.1 101 Switching") << 101;
        QTest::newRow("204") << QByteArray("HTTP/1.1 204 None") << 204;
    }
    void oddStatusLines()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(int, status);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, statusLine] {
                socket->readAll();
                // Each row's line is completed into a whole response, with a length that matches
                // the five bytes of body.
                socket->write(statusLine + "\r\nContent-Length: 5\r\n\r\nhello");
            });
        });
        // Static because a message handler is a plain function pointer and its lambda can't
        // capture; it outlives a row, so it is cleared for each one.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type != QtDebugMsg)
                    warnings << text;
            });
        const HttpHeadOutcome head = QCoro::waitFor(
            m_toolkit.httpHead(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())), 2000ms, 1000ms));
        QTest::qWait(50); // what the reply does after the probe let go of it
        // Restored before the checks, since a failing QCOMPARE returns from the function at once
        // and would leave the handler installed for later tests.
        qInstallMessageHandler(previous);
        QCOMPARE(head.status.value_or(0), status);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QUILLMARK_GUILESS_TEST_MAIN(TestProbeToolkit)
#include "tst_probe_toolkit.moc"

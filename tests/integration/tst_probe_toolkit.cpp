// The probes' toolkit against real programs, ports and web servers on
// loopback (scripts/test-services): every wait ends, and ends in time.

#include "platform/probes/qt_probe_toolkit.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include "test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;

class TestProbeToolkit : public QObject {
    Q_OBJECT
private:
    QtProbeToolkit m_toolkit;

private Q_SLOTS:
    void programsRunAndEnd()
    {
        const ProcessOutcome echo =
            QCoro::waitFor(m_toolkit.runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}, 5000ms));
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
        QVERIFY2(clock.elapsed() < 4000, "a missing program must fail at once, not wait out its limit");

        const ProcessOutcome slow =
            QCoro::waitFor(m_toolkit.runProgram(QStringLiteral("sleep"), {QStringLiteral("30")}, 200ms));
        QVERIFY(slow.started);
        QVERIFY(slow.timedOut);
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
        QVERIFY(QCoro::waitFor(m_toolkit.tcpConnect(QStringLiteral("127.0.0.1"), server.serverPort(), 2000ms)));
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
        QTest::newRow("accepts, never answers") << QStringLiteral("http://%1/").arg(quillmark::test::labAddress(14)) << 0;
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
        QCOMPARE(head.status.value_or(0), status);
        if (!status)
            QVERIFY(!head.error.isEmpty());
        QVERIFY2(clock.elapsed() < 2500, "the head wait is bounded");
    }
};

QTEST_GUILESS_MAIN(TestProbeToolkit)
#include "tst_probe_toolkit.moc"

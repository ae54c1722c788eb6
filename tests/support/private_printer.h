#pragma once

// A simulated IPP Everywhere printer of the test's own (ippeveprinter) on a
// free loopback port, saying of itself what the test chooses: its name (its
// printer-info), make, model and location. It announces nothing (-r off) but
// needs a D-Bus system bus all the same: give it a private one (a
// PrivateResponder's). Its localhost must be both 127.0.0.1 and ::1, which
// these machines' hosts file lacks, so it runs in a mount namespace of its
// own with a hosts file of its own. The process is the test's child, stopped
// by its own handle.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace quillmark::test {

struct PrinterIdentity {
    QString name;
    QString make = QStringLiteral("Quillmark");
    QString model = QStringLiteral("Sim 9015");
    QString location;
};

class PrivatePrinter {
public:
    // On a port nobody uses just now: any, or the first free one from
    // `firstPort` on (60000: where the IPP-over-USB daemon serves a USB printer).
    explicit PrivatePrinter(PrinterIdentity identity, quint16 firstPort = 0) : m_identity(std::move(identity))
    {
        for (quint32 port = firstPort; port <= (firstPort ? firstPort + 999u : 0u); ++port) {
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, quint16(port))) {
                m_port = probe.serverPort();
                break;
            }
        }
        QDir(m_dir.path()).mkpath(QStringLiteral("spool"));
        QDir(m_dir.path()).mkpath(QStringLiteral("ssl"));
        QFile hosts(m_dir.path() + QStringLiteral("/hosts"));
        if (hosts.open(QIODevice::WriteOnly))
            hosts.write("127.0.0.1 localhost\n::1 localhost ip6-localhost\n");
    }
    ~PrivatePrinter()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    QString uri() const { return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(m_port); }

    // Starts it on the system bus `bus` and waits (bounded) until it takes connections.
    bool start(const QString &bus)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The texts go as positional parameters, never into the script itself;
        // `exec` all the way: the process handle is the printer's own.
        const QString dir = m_dir.path();
        m_process.start(
            QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount --bind \"$0/hosts\" /etc/hosts && exec ippeveprinter -r off -n localhost "
                            "-p \"$1\" -2 -s 10,5 -k -d \"$0/spool\" -K \"$0/ssl\" -M \"$2\" -m \"$3\" "
                            "-l \"$4\" \"$5\""),
             dir, QString::number(m_port), m_identity.make, m_identity.model, m_identity.location, m_identity.name});
        if (!m_process.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            QTest::qWait(50);
        }
        qWarning() << "ippeveprinter did not come up:" << m_process.readAll();
        return false;
    }

    // Its supply levels, set through its own web form (supply0 is its waste tank).
    bool setSupplies(const QList<int> &levels) const
    {
        QUrlQuery query;
        for (int i = 0; i < levels.size(); ++i)
            query.addQueryItem(QStringLiteral("supply%1").arg(i), QString::number(levels[i]));
        QUrl url(QStringLiteral("http://127.0.0.1:%1/supplies").arg(m_port));
        url.setQuery(query);
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QDeadlineTimer deadline(10000);
        while (!reply->isFinished() && !deadline.hasExpired())
            QTest::qWait(20);
        const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        delete reply;
        return ok;
    }

private:
    PrinterIdentity m_identity;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_process;
};

} // namespace quillmark::test

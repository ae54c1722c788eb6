#pragma once

// A CUPS scheduler of the test's own, on a free loopback port, that the test
// may stop and start again, or pause where it stands (the shared test services
// must stay up). The process is the test's child, signalled by its own handle. It writes its
// printers file at once on every change (not after its usual 30 s), so a
// restart reads back exactly what it was told. Given host names, it resolves
// them to 127.0.0.1 (a hosts file of its own, in a mount namespace of its
// own), as a desktop's mDNS name service would for announced printers.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace quillmark::test {

class PrivateScheduler {
public:
    explicit PrivateScheduler(const QStringList &localHosts = {}) : m_localHosts(localHosts)
    {
        QTcpServer probe; // a port nobody uses just now
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_port = probe.serverPort();
        const QString root = m_dir.path();
        for (const char *sub : {"ppd", "spool/tmp", "cache", "state", "log", "ssl"})
            QDir(root).mkpath(QLatin1String(sub));
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QFile::setPermissions(root, everyone); // filters run as lp
        QFile::setPermissions(root + QStringLiteral("/spool"), everyone);
        QFile::setPermissions(root + QStringLiteral("/spool/tmp"), everyone);
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nSystemGroup root\nUser lp\nGroup lp\nFileDevice Yes\n")
                  .arg(root));
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen localhost:%1\nBrowsing No\nBrowseLocalProtocols none\nDefaultAuthType None\n"
                             "IdleExitTimeout 0\nDirtyCleanInterval 0\nPreserveJobHistory Yes\nLogLevel warn\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                             "</Policy>\n")
                  .arg(m_port));
    }
    ~PrivateScheduler() { stop(); }

    // Adds lines to its configuration; takes effect at its next start.
    void configure(const QString &lines) const
    {
        QFile file(m_dir.path() + QStringLiteral("/cupsd.conf"));
        if (file.open(QIODevice::Append))
            file.write(lines.toUtf8() + '\n');
    }

    QString server() const { return QStringLiteral("localhost:%1").arg(m_port); }
    QString root() const { return m_dir.path(); }

    // Starts it and waits (bounded) until it takes connections.
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList cupsd{
            QStringLiteral("/usr/sbin/cupsd"),      QStringLiteral("-f"), QStringLiteral("-c"),
            root() + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"), root() + QStringLiteral("/cups-files.conf")};
        if (m_localHosts.isEmpty()) {
            m_process.start(cupsd.first(), cupsd.mid(1));
        } else {
            write(QStringLiteral("hosts"),
                  QStringLiteral("127.0.0.1 localhost %1\n").arg(m_localHosts.join(QLatin1Char(' '))));
            // `exec` all the way: the process handle is the scheduler's own.
            m_process.start(QStringLiteral("unshare"),
                            QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                        QStringLiteral("mount --bind \"$0\" /etc/hosts && exec \"$@\""),
                                        root() + QStringLiteral("/hosts")}
                                + cupsd);
        }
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
        return false;
    }

    // SIGSTOP, as a scheduler stuck or swapped out: it keeps its port and
    // connections are taken (by the system), but nothing answers until resume().
    bool pause() { return signal(SIGSTOP); }
    bool resume() { return signal(SIGCONT); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume(); // a paused process acts on nothing else
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // A scheduler tool (lpadmin, lp, cupsdisable, ipptool) against it.
    bool tool(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), server());
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // Also false when the program could not be started, so a missing tool counts as a failure.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            qWarning() << program << arguments << process.readAllStandardError() << process.readAllStandardOutput();
            return false;
        }
        return true;
    }

    // Sets a queue's printer-state-reasons as an administrator would.
    bool setReasons(const QString &queue, const QString &reasons) const
    {
        const QString file = root() + QStringLiteral("/reasons.test");
        // For queue "office" the printer-uri ends in /printers/office. The URI has no port because
        // the connection goes to the address given to ipptool below.
        write(QStringLiteral("reasons.test"),
              QStringLiteral("{\n OPERATION CUPS-Add-Modify-Printer\n GROUP operation-attributes-tag\n"
                             " ATTR charset attributes-charset utf-8\n"
                             " ATTR naturalLanguage attributes-natural-language en\n"
                             " ATTR uri printer-uri ipp://localhost/printers/%1\n GROUP printer-attributes-tag\n"
                             " ATTR keyword printer-state-reasons %2\n STATUS successful-ok\n}\n")
                  .arg(queue, reasons));
        // ipptool exits non-zero when the reply misses the expected STATUS, so a refused change
        // returns false.
        return tool(QStringLiteral("ipptool"), {QStringLiteral("-t"), QStringLiteral("ipp://%1/").arg(server()), file});
    }

private:
    bool signal(int number)
    {
        const qint64 pid = m_process.processId();
        return m_process.state() == QProcess::Running && pid > 0 && ::kill(pid_t(pid), number) == 0;
    }

    void write(const QString &name, const QString &text) const
    {
        QFile file(m_dir.path() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QStringList m_localHosts;
    quint16 m_port = 0;
    QProcess m_process;
};

} // namespace quillmark::test

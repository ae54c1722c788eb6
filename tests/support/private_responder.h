#pragma once

// An mDNS responder of the test's own that the test may stop: a private D-Bus
// system bus and an avahi-daemon on it, alone in a network and mount
// namespace of its own (loopback only, so it never multicasts on a real
// network). The shared test services stay untouched. Both processes are the
// test's children, stopped by their own handles. A process reads the system
// bus's address once: point DBUS_SYSTEM_BUS_ADDRESS at bus() before anything
// in it talks to D-Bus.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace quillmark::test {

class PrivateResponder {
public:
    PrivateResponder()
    {
        write(QStringLiteral("dbus.conf"),
              QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>system</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>\n"
                             "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
                  .arg(socketPath()));
        write(QStringLiteral("avahi-daemon.conf"),
              QStringLiteral("[server]\nhost-name=quillmark-private\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n"
                             "enable-dbus=yes\n[wide-area]\nenable-wide-area=no\n[publish]\npublish-workstation=no\n"
                             "publish-hinfo=no\npublish-addresses=yes\n[reflector]\n[rlimits]\n"));
    }
    ~PrivateResponder()
    {
        stop(m_publisher);
        stopDaemon();
        stop(m_bus);
    }

    QString bus() const { return QStringLiteral("unix:path=") + socketPath(); }

    // Starts the bus and the daemon and waits (bounded) until the daemon answers.
    bool start()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + path(QStringLiteral("dbus.conf")), QStringLiteral("--nofork"),
                     QStringLiteral("--nopidfile")});
        if (!m_bus.waitForStarted(5000) || !waitUntil([this] { return QFile::exists(socketPath()); }))
            return false;
        m_daemon.setProcessEnvironment(environment());
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        // `exec` all the way: the process handle is the daemon's own.
        m_daemon.start(
            QStringLiteral("unshare"),
            {QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon && ip link set lo up && "
                            "exec avahi-daemon --no-drop-root --no-chroot --no-rlimits -f '%1'")
                 .arg(path(QStringLiteral("avahi-daemon.conf")))});
        if (!m_daemon.waitForStarted(5000))
            return false;
        return waitUntil([this] {
            QProcess browse;
            browse.setProcessEnvironment(environment());
            browse.start(QStringLiteral("avahi-browse"),
                         {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("-p")});
            return browse.waitForFinished(3000) && browse.exitStatus() == QProcess::NormalExit
                && browse.exitCode() == 0;
        });
    }

    // Announces one printer on the daemon's host (127.0.0.1) and waits until
    // the daemon has established it.
    bool publish(const QString &name) { return publish(name, 631, {QStringLiteral("ty=") + name}); }
    // The same with the port and TXT strings given (each string as it is).
    bool publish(const QString &name, quint16 port, const QStringList &txt)
    {
        m_publisher.setProcessEnvironment(environment());
        m_publisher.setProcessChannelMode(QProcess::MergedChannels);
        m_publisher.start(QStringLiteral("avahi-publish-service"),
                          QStringList{name, QStringLiteral("_ipp._tcp"), QString::number(port)} + txt);
        QByteArray said;
        return m_publisher.waitForStarted(5000)
            && waitUntil([&] { return (said += m_publisher.readAll()).contains("Established"); });
    }

    void stopDaemon() { stop(m_daemon); }

private:
    static bool waitUntil(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (condition())
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus());
        return env;
    }
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString socketPath() const { return path(QStringLiteral("dbus.sock")); }
    void write(const QString &name, const QString &text) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_daemon;
    QProcess m_publisher;
};

} // namespace quillmark::test

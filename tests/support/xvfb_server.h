#pragma once

#include "test_main.h"

#include <QProcess>
#include <QString>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace quillmark::test {

// A private X server without a window manager, for tests of what a bare X
// display does. Started before the QApplication; stopped by its destructor.
class XvfbServer {
public:
    // Starts Xvfb on a free display and points DISPLAY and QT_QPA_PLATFORM at it.
    bool start(QString *error)
    {
        m_process.setProgram(QStringLiteral("Xvfb"));
        // -displayfd 1: Xvfb picks a free display and writes its number to stdout.
        m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
#ifdef Q_OS_LINUX
        // A test that crashes never reaches the destructor: the server must
        // not outlive it, so the kernel ends it with its parent.
        const pid_t parent = getpid();
        m_process.setChildProcessModifier([parent] {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1); // the test was already gone before the signal was armed
        });
#endif
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            *error = QStringLiteral("cannot start Xvfb: ") + m_process.errorString();
            return false;
        }
        QByteArray number;
        while (!number.contains('\n')) {
            if (!m_process.waitForReadyRead(10000)) {
                *error = QStringLiteral("Xvfb did not report its display");
                return false;
            }
            number += m_process.readAllStandardOutput();
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    ~XvfbServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QString display() const
    {
        return m_display;
    }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace quillmark::test

// A test main that runs the test object on a private X server; `prepare`
// runs after the server is up and before the application object exists.
#define QUILLMARK_XVFB_TEST_MAIN_PREPARED(TestObject, prepare)                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        quillmark::test::XvfbServer xvfb;                                                                              \
        QString error;                                                                                                 \
        if (!xvfb.start(&error)) {                                                                                     \
            qCritical("%s", qPrintable(error));                                                                        \
            return 1;                                                                                                  \
        }                                                                                                              \
        quillmark::test::prepareTestEnvironment();                                                                     \
        prepare;                                                                                                       \
        int code = 0;                                                                                                  \
        {                                                                                                              \
            QApplication app(argc, argv);                                                                              \
            TestObject test;                                                                                           \
            code = QTest::qExec(&test, argc, argv);                                                                    \
        }                                                                                                              \
        return code;                                                                                                   \
    }

#define QUILLMARK_XVFB_TEST_MAIN(TestObject) QUILLMARK_XVFB_TEST_MAIN_PREPARED(TestObject, (void)0)

// The session's printer listener: one per session (the lock), and starting it
// at login (the choice in the preferences and the autostart entry it writes).

#include "monitoring/listener_session.h"
#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

// Each test works in its own temporary folder, so neither the lock nor the autostart entry of the
// user running it is touched.
class TestListenerSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneListenerPerSession()
    {
        QTemporaryDir runtime;
        // The returned object is the lock: it is held as long as the object lives, and a null
        // pointer means that somebody else has it.
        std::unique_ptr<QLockFile> first = takeListenerLock(runtime.path());
        QVERIFY(first);
        QVERIFY(!takeListenerLock(runtime.path()));
        // Destroying the holder frees the session, so the next attempt must succeed.
        first.reset();
        QVERIFY(takeListenerLock(runtime.path()));
    }

    void execLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/quillmark-cli"
                               << "Exec=/usr/bin/quillmark-cli watch --notify";
        QTest::newRow("space") << "/opt/my tools/quillmark-cli"
                               << "Exec=\"/opt/my tools/quillmark-cli\" watch --notify";
        // Two layers of escaping meet here. Inside the quotes a dollar sign, quote or backslash
        // gets a backslash, and then each backslash is doubled for the entry file, so one
        // backslash ends up as four. A percent sign is doubled because it would otherwise start a
        // field code.
        QTest::newRow("reserved characters")
            << "/home/a$b/\"q\"/back\\slash/100%/quillmark-cli"
            << "Exec=\"/home/a\\\\$b/\\\\\"q\\\\\"/back\\\\\\\\slash/100%%/quillmark-cli\" watch --notify";
    }
    void execLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const QStringList lines = listener_autostart::entryText(program).split(QLatin1Char('\n'));
        // Comparing with a list of one also proves that there is a single Exec line.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))), QStringList{exec});
    }

    // On: the choice kept and a valid entry written; off: both undone.
    void startAtLogin()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        const QString autostart = dir.filePath(QStringLiteral("autostart"));
        const QString entry = listener_autostart::entryPath(autostart);
        QString error;
        // With nothing stored yet, the answer is off.
        QVERIFY(!listener_autostart::isEnabled(settings));

        QVERIFY(listener_autostart::setEnabled(settings, true, QStringLiteral("/opt/my tools/quillmark-cli"), error,
                                               autostart));
        QVERIFY(listener_autostart::isEnabled(settings));
        QVERIFY(QFile::exists(entry));
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(validate.waitForFinished(30000), "desktop-file-validate is missing: scripts/install-deps test");
        // Exit code 0 is not enough: remarks on standard output fail the test too.
        QVERIFY2(validate.exitCode() == 0 && validate.readAll().isEmpty(), qPrintable(validate.readAllStandardError()));

        // Switching off needs no program path, since the entry is removed and not written.
        QVERIFY(listener_autostart::setEnabled(settings, false, {}, error, autostart));
        QVERIFY(!listener_autostart::isEnabled(settings));
        QVERIFY(!QFile::exists(entry));

        // A plain file in place of the folder makes writing the entry impossible.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!listener_autostart::setEnabled(settings, true, QStringLiteral("quillmark-cli"), error,
                                                blocker.fileName())); // a file where the folder should be
        QVERIFY(!error.isEmpty());
        // The preference must stay off when the entry could not be written, or it would promise a
        // start at login that does not happen.
        QVERIFY(!listener_autostart::isEnabled(settings));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestListenerSession)
#include "tst_listener_session.moc"

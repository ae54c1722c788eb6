// The Quillmark program itself: its exit codes and its first frame.

#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// Starts the real program as a child process and judges it from outside, by its exit code and what
// it prints. Each slot edits a copy of the test's own environment to give or take away a display,
// starts the program through start, waits with a time limit and then reads the output. The codes
// expected are 0 for success, 1 when no window can be created and 2 for a wrong command line.
class TestHostProgram : public QObject {
    Q_OBJECT
private:
    // Returns at once with a process that has no parent, so the caller must own it; the slots put
    // it in a unique_ptr, whose end also kills a program that is still running. A program that
    // cannot be started shows up as a failed waitForFinished.
    static QProcess *start(const QProcessEnvironment &env, const QStringList &arguments)
    {
        auto *process = new QProcess;
        process->setProcessEnvironment(env);
        process->start(qEnvironmentVariable("QUILLMARK_PROGRAM"), arguments);
        return process;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(!qEnvironmentVariable("QUILLMARK_PROGRAM").isEmpty()); }

    void withoutADisplayTheWindowCannotBeCreated()
    {
        // All three variables have to go. The first two name an X or Wayland display, and a
        // QT_QPA_PLATFORM such as offscreen would let the window be created without one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        std::unique_ptr<QProcess> process(start(env, {}));
        QVERIFY(process->waitForFinished(30000));
        // Comes before the exit code, which means something only after a normal exit. Qt aborts by
        // default when no platform plugin loads, and that would show here as a crash.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 1);
        QVERIFY(process->readAllStandardError().contains("cannot create the main window"));
    }

    void aDisplayThatCannotBeOpenedEndsWithOneLineAndOne()
    {
        int unused = 99; // a display number no X server listens on here
        // Each local X server has a socket named after its display number. If X99 and X100 exist,
        // the loop stops at 101 and the program is given ":101".
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
            ++unused;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(unused));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        std::unique_ptr<QProcess> process(start(env, {}));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit); // not an abort
        QCOMPARE(process->exitCode(), 1);
        const QByteArray said = process->readAllStandardError();
        // Compares the whole of standard error, so an extra line from the toolkit fails the test
        // as well.
        QCOMPARE(said,
                 QStringLiteral("Quillmark: cannot create the main window: cannot open the display \":%1\"\n")
                     .arg(unused)
                     .toUtf8());
    }

    // Help, version and a mistyped option answer on the terminal before any
    // display is looked for; the toolkit's own options still pass.
    void answersTheCommandLineWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // 0 for help and version, 2 for a command line the program rejects, 1 for one it accepts
        // before it finds no display.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutStart");
        QTest::addColumn<QString>("stderrStart");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("Usage: Quillmark [options]\n") << QString();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("Usage: Quillmark")
                            << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("Quillmark " QUILLMARK_VERSION "\n") << QString();
        // The message names the option without its dashes.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--hepl")} << 2 << QString()
                                        << QStringLiteral("Quillmark: Unknown option 'hepl'.");
        QTest::newRow("stray argument") << QStringList{QStringLiteral("file.pdf")} << 2 << QString()
                                        << QStringLiteral("Quillmark: unexpected argument 'file.pdf'");
        // Exit code 1 instead of 2 shows that the option passed the command line check and the
        // program went on to create its window.
        QTest::newRow("toolkit option, then no display")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << 1 << QString()
            << QStringLiteral("Quillmark: cannot create the main window: no display");
    }
    void answersTheCommandLineWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutStart);
        QFETCH(QString, stderrStart);
        // No row has a display, so help and version can succeed only if they are answered before
        // the window is created.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        std::unique_ptr<QProcess> process(start(env, arguments));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        const QString err = QString::fromUtf8(process->readAllStandardError());
        QVERIFY2(process->exitCode() == exitCode, qPrintable(out + err));
        // A row that expects text on standard output also demands a silent standard error. For the
        // other rows the empty prefix matches whatever was printed, and the next check does the
        // work.
        QVERIFY2(out.startsWith(stdoutStart) && (stdoutStart.isEmpty() || err.isEmpty()), qPrintable(out));
        QVERIFY2(err.startsWith(stderrStart), qPrintable(err));
    }

    void paintsItsFirstFrameAndEndsWithZero()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform draws into memory, so a first frame can be painted on a machine
        // without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With this option the program prints its startup figures and ends by itself; otherwise
        // the wait below would run into its limit.
        std::unique_ptr<QProcess> process(start(env, {QStringLiteral("--startup-probe=0")}));
        QVERIFY(process->waitForFinished(60000));
        const QByteArray out = process->readAllStandardOutput();
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        QVERIFY2(out.contains("first_frame_unix_ns="), out.constData());
        QVERIFY2(out.contains("rss_kb="), out.constData());
    }

    // A printer's name is the value of the program's option, never an option of
    // the toolkit's, however it is passed; the toolkit's own still work.
    void givesTheToolkitOnlyItsOwnOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("direction");
        // The toolkit's -reverse switches the layout to right-to-left. If the printer's name
        // reached the toolkit, the direction would be "rtl", so "ltr" proves that it was kept as a
        // value.
        QTest::newRow("printer named -reverse, own argument")
            << QStringList{QStringLiteral("--check-printer"), QStringLiteral("-reverse")} << QByteArray("ltr");
        QTest::newRow("printer named -reverse, joined")
            << QStringList{QStringLiteral("--open-queue=-reverse")} << QByteArray("ltr");
        QTest::newRow("the toolkit's -reverse") << QStringList{QStringLiteral("-reverse")} << QByteArray("rtl");
        // The real -reverse must still take effect beside a printer whose name looks like another
        // toolkit option.
        QTest::newRow("both") << QStringList{QStringLiteral("-reverse"), QStringLiteral("--check-printer=-style")}
                              << QByteArray("rtl");
    }
    void givesTheToolkitOnlyItsOwnOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, direction);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The probe option goes last, so in the first row "-reverse" stays directly behind
        // --check-printer as its value.
        std::unique_ptr<QProcess> process(start(env, arguments + QStringList{QStringLiteral("--startup-probe=0")}));
        QVERIFY(process->waitForFinished(60000));
        const QByteArray out = process->readAllStandardOutput();
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        // The newline ends the match, so the printed value must be exactly "ltr" or "rtl" and not
        // merely begin with it.
        QVERIFY2(out.contains("layout_direction=" + direction + '\n'), out.constData());
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestHostProgram)
#include "tst_host_program.moc"

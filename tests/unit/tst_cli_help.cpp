// quillmark-cli's help: every command's help names the command (not the path
// the program was started by), lists its options and its exit codes, and fits
// a terminal; the overview lines its commands up.

#include "cli.h"
#include "cli_dispatch.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillmark::cli;

namespace {

using Run = quillmark::test::DispatchedRun;

// Named by a path, as a shell may start the program.
Run run(const QStringList &arguments)
{
    // The help must still say "quillmark-cli"; the usage check in
    // everyCommandsHelpNamesItAndItsExitCodes fails if this path shows through.
    return quillmark::test::dispatchCli(arguments, QStringLiteral("/some/where/quillmark-cli"));
}

// A failed check returns from this helper and not from its caller, but QTest still marks the
// running test as failed.
void verifyFitsATerminal(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

} // namespace

class TestCliHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overviewListsEveryCommandInOneColumn()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.code, int(Ok));
        // Negative until the first command's row has been found; that row then sets the column for
        // the others.
        qsizetype summaryColumn = -1;
        for (const Command &command : commands()) {
            // Matches two spaces, the name, at least one space, and captures the first character
            // of the summary. The multiline option lets ^ match after each line break and not just
            // at the start of the help.
            const QRegularExpression row(QStringLiteral("^  %1 +(\\S)").arg(QRegularExpression::escape(command.name)),
                                         QRegularExpression::MultilineOption);
            const QRegularExpressionMatch match = row.match(help.out);
            QVERIFY2(match.hasMatch(), qPrintable(command.name));
            // Distance from the line's start, counted from 0. With a line break at 40 and the
            // summary at 57 it is 57 - 40 - 1 = 16. On the first line lastIndexOf gives -1, and
            // the formula still holds.
            const qsizetype column =
                match.capturedStart(1) - help.out.lastIndexOf(QLatin1Char('\n'), match.capturedStart(1)) - 1;
            if (summaryColumn < 0)
                summaryColumn = column;
            QCOMPARE(column, summaryColumn);
        }
        verifyFitsATerminal(help.out);
    }

    void everyCommandsHelpNamesItAndItsExitCodes()
    {
        for (const Command &command : commands()) {
            const Run help = run({command.name, QStringLiteral("--help")});
            QCOMPARE(help.code, int(Ok));
            QVERIFY2(help.out.startsWith(QStringLiteral("Usage: quillmark-cli %1 [options]").arg(command.name)),
                     qPrintable(help.out));
            QVERIFY2(help.out.contains(QStringLiteral("\nOptions:\n")), qPrintable(command.name));
            QVERIFY2(!command.exitCodes.isEmpty(), qPrintable(command.name));
            // Cut at the heading so that a similar line among the options can't pass for an exit
            // code.
            const QString codes = help.out.mid(help.out.indexOf(QStringLiteral("\nExit codes:\n")));
            // The line breaks at both ends make the code and its meaning fill a line exactly, so a
            // wrapped or extended meaning fails.
            for (const ExitCodeMeaning &exit : command.exitCodes)
                QVERIFY2(codes.contains(QStringLiteral("\n  %1  %2\n").arg(exit.code).arg(exit.meaning)),
                         qPrintable(command.name + QLatin1Char(' ') + QString::number(exit.code)));
            // Checked apart from the loop, so a command whose own table leaves out code 2 fails
            // here.
            QVERIFY2(codes.contains(QStringLiteral("\n  2  usage error\n")), qPrintable(command.name));
            verifyFitsATerminal(help.out);
        }
    }

    void unknownCommandIsAUsageError()
    {
        // A misspelt command is answered on standard error with the word as typed, so the user can
        // spot the slip.
        const Run unknown = run({QStringLiteral("helth")});
        QCOMPARE(unknown.code, int(UsageError));
        QVERIFY(unknown.err.contains(QStringLiteral("unknown command 'helth'")));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestCliHelp)
#include "tst_cli_help.moc"

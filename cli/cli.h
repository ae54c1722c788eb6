#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace quillmark::cli {

// Exit codes shared by every command: 1 means the command ran and found issues
// (or failed at what it does); 3 that it could not check at all (the print
// system did not answer, the printer is not installed); 4 that a job it
// followed was still in the queue when the print system stopped answering, so
// whether it printed is not known (printing it again may print it twice); 5
// that a queue was made that the print system had not finished setting up.
enum ExitCode { Ok = 0, Failure = 1, UsageError = 2, CouldNotCheck = 3, LostContact = 4, SetUpUnfinished = 5 };

struct Output {
    QTextStream &out;
    QTextStream &err;
};

// What an exit code of one command means, for its help and the man page.
struct ExitCodeMeaning {
    int code;
    QString meaning;
};

// One subcommand: its name, a line for the overview, what it runs with the
// arguments that follow its name, and what its exit codes mean.
struct Command {
    QString name;
    QString summary;
    std::function<int(const QStringList &arguments, Output &io)> run;
    QList<ExitCodeMeaning> exitCodes;
};

const QList<Command> &commands();
const Command *findCommand(const QString &name);
// Parses `arguments` (argv, the program name first) and runs the command.
int dispatch(const QStringList &arguments, Output &io);
// The whole program: its application object, the command, and the end of
// every service it started before that object goes.
int runProgram(int argc, char *argv[]);

} // namespace quillmark::cli

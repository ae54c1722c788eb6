#pragma once

// quillmark-cli's commands run in the test's own process, their output kept.

#include "cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quillmark::test {

struct DispatchedRun {
    int code;
    QString out;
    QString err;
};

// `arguments` as the command line after the program's name, `program`.
inline DispatchedRun dispatchCli(const QStringList &arguments, const QString &program = QStringLiteral("quillmark-cli"))
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    cli::Output io{outStream, errStream};
    const int code = cli::dispatch(QStringList{program} + arguments, io);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

} // namespace quillmark::test

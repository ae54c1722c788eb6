#pragma once

// quillmark-cli (the path in QUILLMARK_CLI) run as a user runs it, against a
// given print scheduler.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillmark::test {

struct CliRun {
    int exitCode = -1; // -1: it did not end in time (and was killed); -2: it crashed
    QByteArray out;
    QByteArray err;
};

inline CliRun runCli(const QStringList &arguments, const QString &cupsServer, int timeoutMs = 60000,
                     const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("QUILLMARK_CLI"), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace quillmark::test

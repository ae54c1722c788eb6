#include "cli.h"

#include "core/deployment_settings.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillmark::cli {

namespace {

const QString kProgram = QStringLiteral("quillmark-cli");

QString overview()
{
    QString text = QStringLiteral("Usage: %1 [--help] [--version] COMMAND [OPTIONS]\n\n"
                                  "Quillmark from the command line.\n\nCommands:\n")
                       .arg(kProgram);
    for (const Command &command : commands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(12), command.summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for a command's options.\n").arg(kProgram);
    return text;
}

// Parses a command's own options; prints help or a usage error as needed.
// Returns -1 when the command should go on, else the exit code.
int parseCommandLine(QCommandLineParser &parser, const QString &name, const QStringList &arguments,
                     Output &io)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(QStringList{kProgram + QLatin1Char(' ') + name} + arguments)) {
        io.err << kProgram << ' ' << name << ": " << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(help)) {
        io.out << parser.helpText();
        return Ok;
    }
    return -1;
}

int runSettings(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Show the deployment settings in effect (secrets show only whether they are set)."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    parser.addOption(json);
    if (const int done = parseCommandLine(parser, QStringLiteral("settings"), arguments, io); done >= 0)
        return done;
    if (!parser.positionalArguments().isEmpty()) {
        io.err << kProgram << " settings: unexpected argument '" << parser.positionalArguments().first()
               << "'\n";
        return UsageError;
    }
    const DeploymentSettings &settings = DeploymentSettings::current();
    if (parser.isSet(json)) {
        QJsonObject object;
        for (const DeploymentSettings::Key &key : DeploymentSettings::keys())
            object.insert(QString::fromLatin1(key.iniKey), settings.displayValue(key.iniKey));
        io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return Ok;
    }
    for (const DeploymentSettings::Key &key : DeploymentSettings::keys())
        io.out << QString::fromLatin1(key.iniKey).leftJustified(26) << settings.displayValue(key.iniKey) << '\n';
    return Ok;
}

} // namespace

const QList<Command> &commands()
{
    static const QList<Command> table = {
        {QStringLiteral("settings"), QStringLiteral("Show the deployment settings in effect."), runSettings},
    };
    return table;
}

int dispatch(const QStringList &arguments, Output &io)
{
    const QStringList rest = arguments.mid(1);
    if (rest.isEmpty()) {
        io.err << overview();
        return UsageError;
    }
    const QString first = rest.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        io.out << overview();
        return Ok;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        io.out << kProgram << ' ' << QStringLiteral(QUILLMARK_VERSION) << '\n';
        return Ok;
    }
    for (const Command &command : commands()) {
        if (command.name == first)
            return command.run(rest.mid(1), io);
    }
    io.err << kProgram << ": unknown command '" << first << "'. Run '" << kProgram
           << " --help' for the list of commands.\n";
    return UsageError;
}

} // namespace quillmark::cli

/*
 * Gives the commands their common start and their common helpers. A command hands its parser to
 * parseCommandLine, or to parseWithJson which builds on it, and returns at once when the answer is
 * an exit code and not -1. Help is taken from Qt's own text and rewritten around the command
 * table. The services are registered in the one ServiceRegistry instance the first time they are
 * asked for, and terminalText escapes foreign text before it is written out.
 */
#include "cli_support.h"

#include "base/service_registry.h"
#include "platform_plugins.h"
#include "printer_health/printer_ffi_interface.h"

namespace quillmark::cli {

namespace {

// `line` broken at spaces into lines of at most `width` characters.
QString wrapped(const QString &line, int width)
{
    // Runs of spaces shrink to one, because empty parts are skipped. A word longer than the width
    // gets a line of its own and is not cut.
    QString text;
    QString current;
    for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space: at width 79, a line of 75 characters still takes a word of 3
        // (75 + 1 + 3 = 79), while a word of 4 starts the next line.
        if (!current.isEmpty() && current.size() + 1 + word.size() > width) {
            text += current + QLatin1Char('\n');
            current.clear();
        }
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return text + current;
}

// The parser's help with the usage line naming the command ("quillmark-cli
// health [options] [PRINTER]", not the path the program was started by), and
// the command's exit codes after it.
QString commandHelp(const QCommandLineParser &parser, const QString &name)
{
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString usage = text.left(lineEnd);
    // parseCommandLine adds the help option before this runs, so the usage line has its options
    // mark; the text from there on, with the positional arguments, is kept.
    const qsizetype options = usage.indexOf(QLatin1String(" [options]"));
    // The description, between the usage line and the options, wrapped as
    // the options are.
    const qsizetype descriptionEnd = text.indexOf(QLatin1String("\n\n"), lineEnd);
    QStringList description = text.mid(lineEnd + 1, descriptionEnd - lineEnd - 1).split(QLatin1Char('\n'));
    for (QString &line : description)
        line = wrapped(line, 79);
    // One arg call fills the four places in a single pass, so a percent sign in the description is
    // not taken for a place to fill.
    text.replace(0, descriptionEnd,
                 QStringLiteral("Usage: %1 %2%3\n\n%4")
                     .arg(kProgram, name, usage.mid(options), description.join(QLatin1Char('\n'))));
    if (const Command *command = findCommand(name); command && !command->exitCodes.isEmpty()) {
        text += QStringLiteral("\nExit codes:\n");
        for (const ExitCodeMeaning &exit : command->exitCodes)
            text += QStringLiteral("  %1  %2\n").arg(exit.code).arg(exit.meaning);
    }
    return text;
}

} // namespace

int parseCommandLine(QCommandLineParser &parser, const QString &name, const QStringList &arguments, Output &io)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    // The parser skips the first entry as the program name. An unknown option ends here, so it is
    // a usage error even when --help is given too.
    if (!parser.parse(QStringList{kProgram + QLatin1Char(' ') + name} + arguments)) {
        io.err << kProgram << ' ' << name << ": " << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(help)) {
        io.out << commandHelp(parser, name);
        return Ok;
    }
    return -1;
}

int parseWithJson(QCommandLineParser &parser, const QCommandLineOption &json, const QString &name,
                  const QStringList &arguments, int maxPositional, Output &io)
{
    parser.addOption(json);
    if (const int done = parseCommandLine(parser, name, arguments, io); done >= 0)
        return done;
    // Help was answered above, so it wins over surplus arguments. The one named is the first too
    // many: with a maximum of 1, "A B" reports B.
    if (parser.positionalArguments().size() > maxPositional) {
        io.err << kProgram << ' ' << name << ": unexpected argument '"
               << terminalText(parser.positionalArguments().value(maxPositional)) << "'\n";
        return UsageError;
    }
    return -1;
}

ServiceRegistry &platform()
{
    ServiceRegistry &registry = ServiceRegistry::instance();
    // Spooler stands for the whole set: once it is registered, the plugins are not registered
    // again.
    if (!registry.isRegistered<Spooler>())
        registerPlatformPlugins(registry);
    return registry;
}

Spooler &spooler()
{
    return platform().get<Spooler>();
}

QVariantList variantList(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list << text;
    return list;
}

namespace {

bool actsOnTerminal(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true;
    // Bidirectional embeddings, overrides and isolates reorder what follows.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString terminalText(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    // Going by code points and not by UTF-16 units keeps a surrogate pair together, so characters
    // beyond U+FFFF come through whole.
    for (const char32_t c : text.toUcs4()) {
        if (!actsOnTerminal(c))
            safe += QString::fromUcs4(&c, 1);
        else if (c <= 0xFF)
            safe += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            safe += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return safe;
}

} // namespace quillmark::cli

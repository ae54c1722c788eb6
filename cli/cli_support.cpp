#include "cli_support.h"

#include "core/service_registry.h"
#include "platform/platform_plugins.h"
#include "platform/spooler/spooler.h"

namespace quillmark::cli {

int parseCommandLine(QCommandLineParser &parser, const QString &name, const QStringList &arguments, Output &io)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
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

int parseWithJson(QCommandLineParser &parser, const QCommandLineOption &json, const QString &name,
                  const QStringList &arguments, int maxPositional, Output &io)
{
    parser.addOption(json);
    if (const int done = parseCommandLine(parser, name, arguments, io); done >= 0)
        return done;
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

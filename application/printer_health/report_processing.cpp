/*
 * Turns a printer report's raw metrics into one record of friendly details, and joins two reports
 * into one. processReport takes the target's record out of the metrics, reads its status words,
 * state reasons and port, and hands a growing details record to helpers that add their keys to it.
 * Their order counts where a helper looks at what is already entered, above all for the web page
 * and the address. Without a target the details tell of the installed printers instead.
 * mergeReports can put a named printer's record under target_info, the key processReport starts
 * from. What outlives a call is constant: patterns and tables built on first use.
 */
#include "printer_health/report_processing.h"

#include "platform/spooler/device_uri.h"
#include "printer_health/record_keys.h"

#include <QRegularExpression>
#include <QUrl>

namespace quillmark {

namespace {

const QRegularExpression &ipv4Pattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?:\\d{1,3}\\.){3}\\d{1,3}"));
    return pattern;
}

// The comparison is case-sensitive, so the words must come through lowered() and the needles must
// be written in lower case. A needle also matches inside a longer word, "toner" in "toner low",
// which is why callers test the narrower phrases first. An empty word list gives false.
bool anyContains(const QStringList &lowerWords, std::initializer_list<const char *> needles)
{
    for (const QString &word : lowerWords)
        for (const char *needle : needles)
            if (word.contains(QLatin1String(needle)))
                return true;
    return false;
}

QStringList lowered(const QStringList &words)
{
    QStringList lower;
    for (const QString &word : words)
        lower << word.toLower();
    return lower;
}

// A port name that is a device URI (a CUPS queue's port is one) with a scheme
// the device table knows; else none, and the port is read as a Windows port
// name (IP_192.168.1.20, WSD-…, USB001).
std::optional<spooler::DeviceUri> knownDeviceUri(const QString &port)
{
    spooler::DeviceUri device = spooler::parseDeviceUri(port.toStdString());
    // An unknown link stands for "not a device URI" here, so a caller that gets a value can count
    // on one of the other kinds.
    if (device.link == spooler::DeviceLink::Unknown)
        return std::nullopt;
    return device;
}

QString webpageFor(const QString &address)
{
    // Takes a bare host without a port: a colon is read as the mark of an IPv6 address. Anything
    // else can be put between the scheme and the slash as it is.
    if (!address.contains(QLatin1Char(':')))
        return QStringLiteral("http://") + address + QStringLiteral("/");
    QUrl url; // an IPv6 host needs its brackets
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    url.setPath(QStringLiteral("/"));
    return url.toString();
}

// What a port name told. An empty field means not known, and a port of 0 likewise; addAddress
// enters the port number when it is above 0.
struct Address {
    std::optional<QString> address;
    std::optional<QString> webpage;
    int printPort = 0; // where the queue prints to at the address, when known
};

// The address a port name gives: a device URI's network host; else, in a
// Windows port name, the first IPv4 address or the host of an http URL.
Address addressFromPort(const QString &port)
{
    Address found;
    if (const std::optional<spooler::DeviceUri> device = knownDeviceUri(port)) {
        // A known URI without a host ends the search here. Falling through would let the Windows
        // patterns below take digits in the URI for an IPv4 address.
        if (device->host.empty())
            return found;
        found.address = QString::fromStdString(device->host);
        found.printPort = device->port;
        // A queue that prints to a web address names its web page too.
        if (device->scheme == "http" || device->scheme == "https") {
            // The URI is kept with its path. When strict parsing turns it down the web page stays
            // unset, and addAddress builds one from the host.
            const QUrl parsed(port, QUrl::StrictMode);
            if (parsed.isValid())
                found.webpage = parsed.toString();
        }
        return found;
    }
    // Tried before the URL, so a port name with a numeric host gives its address alone, and
    // addAddress makes the web page from that.
    const QRegularExpressionMatch ipv4 = ipv4Pattern().match(port);
    if (ipv4.hasMatch()) {
        found.address = ipv4.captured(0);
        return found;
    }
    static const QRegularExpression httpUrl(QStringLiteral("(https?://[^\\s]+)"));
    const QRegularExpressionMatch url = httpUrl.match(port);
    if (url.hasMatch()) {
        const QUrl parsed(url.captured(1), QUrl::StrictMode);
        // The host is required because the address comes from it: page and address are set
        // together or not at all.
        if (parsed.isValid() && !parsed.host().isEmpty()) {
            found.webpage = parsed.toString();
            found.address = parsed.host();
        }
    }
    return found;
}

} // namespace

namespace report_processing {

// The offline words are tested first, so a printer that reports both "Printing" and "Offline"
// reads as Offline. Words from neither group, or no words, give Unknown.
QString connectivityOf(const QStringList &statusWords)
{
    const QStringList lower = lowered(statusWords);
    if (anyContains(lower, {"offline", "not available"}))
        return QStringLiteral("Offline");
    if (anyContains(lower, {"ready", "printing", "busy", "processing"}))
        return QStringLiteral("Online");
    return QStringLiteral("Unknown");
}

QString connectivityOf(const QStringList &statusWords, const QString &deviceLink)
{
    // The link decides just where the words leave it open. A local printer that says nothing but
    // "paper out" counts as Online, a network one stays Unknown, and a local one that says
    // "offline" stays Offline.
    QString fromWords = connectivityOf(statusWords);
    if (fromWords == QLatin1String("Unknown") && deviceLink == QLatin1String("local"))
        return QStringLiteral("Online");
    return fromWords;
}

QString suppliesOf(const QStringList &statusWords)
{
    // Goes from the narrowest phrase to the widest. "toner" is part of both "no toner" and "toner
    // low", so testing it earlier would turn Empty and Low into Check. The answer rests on the
    // status words; measured levels play no part in it.
    const QStringList lower = lowered(statusWords);
    if (anyContains(lower, {"no toner"}))
        return QStringLiteral("Empty");
    if (anyContains(lower, {"toner low", "ink low"}))
        return QStringLiteral("Low");
    if (anyContains(lower, {"toner", "ink"}))
        return QStringLiteral("Check");
    return QStringLiteral("OK");
}

QString transportOf(const QVariant &portName)
{
    // A null port and a name that fits no rule both end as "Standard". A known device URI brings
    // its transport from the device table, and the searches below are for other port names.
    const std::optional<QString> port = textOf(portName);
    if (!port)
        return QStringLiteral("Standard");
    if (const std::optional<spooler::DeviceUri> device = knownDeviceUri(*port))
        return QString::fromLatin1(device->transport);
    // The order decides between overlapping names: "wsd" comes before the colon test, so such a
    // name with a colon in it still reads as "Web Services", and "usb" is reached when no network
    // mark was found.
    const QString lower = port->toLower();
    if (lower.contains(QLatin1String("wsd")))
        return QStringLiteral("Web Services");
    if (lower.contains(QLatin1String("ipp")) || lower.contains(QLatin1String("http"))
        || lower.contains(QLatin1Char(':')))
        return QStringLiteral("Network");
    if (lower.contains(QLatin1String("usb")))
        return QStringLiteral("USB");
    return QStringLiteral("Standard");
}

QString deviceLinkOf(const QVariant &portName)
{
    // These texts are more than display words: connectivityOf compares its link with "local", so a
    // new spelling here has to be made there too.
    const std::optional<QString> port = textOf(portName);
    const std::optional<spooler::DeviceUri> device = port ? knownDeviceUri(*port) : std::nullopt;
    if (!device)
        return QStringLiteral("unknown");
    switch (device->link) {
    case spooler::DeviceLink::Local:
        return QStringLiteral("local");
    case spooler::DeviceLink::Network:
        return QStringLiteral("network");
    case spooler::DeviceLink::NetworkService:
        return QStringLiteral("service");
    // knownDeviceUri has already filtered this value out. Listing it instead of a default lets a
    // compiler warn when a new link kind is not handled.
    case spooler::DeviceLink::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

std::optional<QString> manufacturerOf(const QString &printerName)
{
    // A search of the whole lower-cased name, in which the first maker in this order wins. With no
    // match addMakerAndModel leaves the key out.
    const QString lower = printerName.toLower();
    if (lower.contains(QLatin1String("brother")))
        return QStringLiteral("Brother");
    if (lower.contains(QLatin1String("hp")) || lower.contains(QLatin1String("hewlett-packard")))
        return QStringLiteral("HP");
    if (lower.contains(QLatin1String("epson")))
        return QStringLiteral("Epson");
    if (lower.contains(QLatin1String("canon")))
        return QStringLiteral("Canon");
    return std::nullopt;
}

std::optional<QString> modelOf(const QString &printerName)
{
    static const QRegularExpression separator(QStringLiteral("\\s+"));
    static const QRegularExpression withDigit(QStringLiteral("[A-Za-z]*\\d+"));
    // Walks the pieces from the back and returns the first that holds a digit, whole: "Floor 2
    // HL-2350 series" skips "series" and gives "HL-2350", not the "2" nearer the front. A name
    // without digits has no model.
    const QStringList pieces = printerName.split(separator);
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it)
        if (withDigit.match(*it).hasMatch())
            return *it;
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> makerAndModelOf(const QString &makeAndModel)
{
    // Simplifying trims the ends and folds runs of blanks into one, so the first space ends the
    // maker: "Acme  Laser 400 " gives "Acme" and "Laser 400".
    const QString text = makeAndModel.simplified();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    // A single word or an empty text has no space (-1) and cannot be split into two.
    if (space <= 0)
        return std::nullopt;
    QString maker = text.left(space);
    // Shortened to the spelling manufacturerOf gives, so both ways of learning the maker agree.
    if (maker.compare(QLatin1String("Hewlett-Packard"), Qt::CaseInsensitive) == 0)
        maker = QStringLiteral("HP");
    return std::pair{maker, text.mid(space + 1)};
}

} // namespace report_processing

using namespace report_processing;

namespace {

// Ranks for comparing severities: everything but "error" and "warning" is 0, so "ready" and a
// severity not yet chosen weigh the same.
int severityRank(const QString &severity)
{
    if (severity == QLatin1String("error"))
        return 2;
    return severity == QLatin1String("warning") ? 1 : 0;
}

// How bad the printer says a condition is, by its state reasons with one of
// `bases`: "-error" (or no suffix, which IPP reads as an error) stops
// printing, "-warning" does not yet, "-report" only informs. None when no
// reason names the condition (a spooler that reports bits alone).
std::optional<QString> severityFromReasons(const QStringList &reasons, std::initializer_list<const char *> bases)
{
    std::optional<QString> found;
    for (const QString &reason : reasons) {
        for (const char *base : bases) {
            // A base matches as a prefix and the rest must be one of the known suffixes; a longer
            // keyword that merely begins with the base is passed over.
            if (!reason.startsWith(QLatin1String(base)))
                continue;
            const QString suffix = reason.mid(qsizetype(qstrlen(base)));
            if (suffix == QLatin1String("-report"))
                continue;
            // Nothing ranks above an error, so the search ends here. A warning is just remembered,
            // since a later reason may still be an error.
            if (suffix.isEmpty() || suffix == QLatin1String("-error"))
                return QStringLiteral("error");
            if (suffix == QLatin1String("-warning"))
                found = QStringLiteral("warning");
        }
    }
    return found;
}

} // namespace

// The words decide which conditions hold; the reasons can change the severity of such a condition
// but do not bring one in by themselves. When no row matches, the words are shown as they are, and
// without words the numeric code is.
FriendlyStatus mapStatusToFriendly(std::optional<qint64> statusCode, const QStringList &statusWords,
                                   const QStringList &stateReasons)
{
    // One condition and what to tell the user about it. The needles must be lower case, and an
    // empty list of reasons leaves the row's own severity standing.
    struct Row {
        std::initializer_list<const char *> needles;
        const char *label;
        const char *severity;
        const char *suggestion;
        std::initializer_list<const char *> reasons; // the state reasons behind the words
    };
    // The order settles ties. "Printing" with "Toner Low" are two warnings, and the toner row
    // stands first, so it is the one shown. Moving a row can change the label users see.
    static const Row rows[] = {
        {{"paper out"},
         "No paper",
         "error",
         "Load paper into the main tray and press Continue.",
         {"media-empty", "media-needed"}},
        {{"paper jam"},
         "Paper jam",
         "error",
         "Open the printer, remove jammed paper, then restart the print job.",
         {"media-jam"}},
        {{"no toner"},
         "Toner or ink empty",
         "error",
         "Replace the empty toner cartridge or ink tank: the printer cannot print until then.",
         {"toner-empty", "marker-supply-empty"}},
        {{"door open"},
         "Door open",
         "error",
         "Close the printer's doors and covers.",
         {"door-open", "cover-open", "interlock-open"}},
        {{"toner low", "ink low"},
         "Low toner or ink",
         "warning",
         "Replace or top up the toner/ink to avoid failed prints.",
         {"toner-low", "marker-supply-low"}},
        {{"offline", "not available"},
         "Printer offline",
         "warning",
         "Check power, USB/network cable, or reconnect to Wi\u2011Fi.",
         {}},
        {{"busy", "printing"},
         "Currently printing",
         "warning",
         "Printer is processing jobs \u2014 wait for it to finish.",
         {}},
        {{"ready", "none"}, "Ready", "ready", "Printer is ready to print.", {}},
        {{"error", "user intervention", "out of memory"},
         "Printer error",
         "error",
         "Check printer display for details and open the printer settings.",
         {}},
    };
    // Of the conditions the words name, the worst speaks; among equals, the
    // first in the table.
    const QStringList lower = lowered(statusWords);
    const Row *chosen = nullptr;
    QString chosenSeverity;
    for (const Row &row : rows) {
        if (!anyContains(lower, row.needles))
            continue;
        // The printer's own grading goes before the table's: "paper out" with
        // "media-empty-warning" drops from error to warning, so an open door, an error, is then
        // shown instead.
        const QString severity =
            severityFromReasons(stateReasons, row.reasons).value_or(QString::fromUtf8(row.severity));
        // The null test lets in a first row of rank 0, such as "Ready", which would not beat the
        // empty severity. The strict comparison keeps the earlier row among equals.
        if (!chosen || severityRank(severity) > severityRank(chosenSeverity)) {
            chosen = &row;
            chosenSeverity = severity;
        }
    }
    if (chosen)
        return {QString::fromUtf8(chosen->label), chosenSeverity, {QString::fromUtf8(chosen->suggestion)}};
    // Words that no row knows are still shown, as a warning without a suggestion, rather than
    // lost.
    if (!statusWords.isEmpty())
        return {statusWords.join(QStringLiteral(", ")), QStringLiteral("warning"), {}};
    return {statusCode ? QStringLiteral("Status code: ") + QString::number(*statusCode) : QStringLiteral("Unknown"),
            QStringLiteral("unknown"),
            {}};
}

namespace {

// A report without a target printer: what it knows of the installed ones.
Record installedPrintersDetails(const Record &metrics)
{
    Record details;
    // Count and list are entered together or not at all, so a missing count means not known, which
    // differs from zero.
    if (const auto installed = listOf(metrics.value(keys::installedPrinters))) {
        details.insert(QStringLiteral("installed_count"), qint64(installed->size()));
        details.insert(keys::installedPrinters, *installed);
    }
    const QVariant defaultPrinter = metrics.value(keys::defaultPrinter);
    if (!isNull(defaultPrinter))
        details.insert(keys::defaultPrinter, defaultPrinter);
    return details;
}

void addRawStatus(Record &details, const Record &target, const QStringList &statusWords,
                  const QStringList &attributeWords)
{
    details.insert(QStringLiteral("attributes"), toVariantList(attributeWords));
    details.insert(QStringLiteral("raw_attributes_list"), toVariantList(attributeWords));
    details.insert(keys::rawStatusList, toVariantList(statusWords));
    const QVariant rawStatus = target.value(QStringLiteral("status"));
    // The key is entered even when the target has no status; a null value then stands for it.
    details.insert(QStringLiteral("raw_status_code"), rawStatus.isValid() ? rawStatus : nullValue());
}

// The target's own facts, under the names the views read them by.
void copyTargetFacts(Record &details, const Record &target)
{
    // Each pair is the key in the target and the key in the details. Some differ: "port_name"
    // comes out as "port".
    static const std::pair<const char *, const char *> copied[] = {
        {"driver_name", "driver"},
        {"port_name", "port"},
        {"location", "location"},
        {"share_name", "share_name"},
        {"print_processor", "print_processor"},
        {"datatype", "datatype"},
        {"jobs", "jobs"},
        {"average_ppm", "average_ppm"},
    };
    for (const auto &[from, to] : copied) {
        const QVariant value = target.value(QString::fromLatin1(from));
        // A null fact is left out, so readers of the details must expect any of these keys to be
        // missing.
        if (!isNull(value))
            details.insert(QString::fromLatin1(to), value);
    }
}

// An address or a web page written in the location, for a printer whose port
// names none; the address when one was found.
std::optional<QString> addressFromLocation(Record &details, const QVariant &locationValue,
                                           const std::optional<QString> &known)
{
    if (isNull(locationValue))
        return known;
    const QString location = locationValue.toString().trimmed();
    if (location.isEmpty())
        return known;
    // The page is taken even when the port already gave an address, but does not replace a page
    // the port gave. The scheme check keeps ordinary text such as a room name from becoming a
    // link.
    const QUrl uri(location, QUrl::StrictMode);
    const QString scheme = uri.scheme().toLower();
    if (uri.isValid() && !uri.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !details.contains(QStringLiteral("webpage")))
        details.insert(QStringLiteral("webpage"), uri.toString());
    // The port's address wins; the location is searched for one just when the port had none.
    if (known)
        return known;
    const QRegularExpressionMatch ipv4 = ipv4Pattern().match(location);
    if (!ipv4.hasMatch())
        return std::nullopt;
    const QString found = ipv4.captured(0);
    details.insert(QStringLiteral("discovered_ip"), found);
    details.insert(keys::ipAddress, found);
    if (!details.contains(QStringLiteral("webpage")))
        details.insert(QStringLiteral("webpage"), webpageFor(found));
    return found;
}

// The address the probes use, from the port name, else from the location,
// and the web page at it.
void addAddress(Record &details, const Record &target)
{
    std::optional<QString> address;
    const QVariant portValue = target.value(keys::portName);
    if (!isNull(portValue)) {
        const Address fromPort = addressFromPort(portValue.toString());
        address = fromPort.address;
        if (fromPort.webpage)
            details.insert(QStringLiteral("webpage"), *fromPort.webpage);
        if (fromPort.printPort > 0)
            details.insert(keys::printPortNumber, qint64(fromPort.printPort));
    }
    // Has to come after the port's page is entered and before the fallback below: each step fills
    // in the page just when it is still missing, which ranks port, location and bare address in
    // that order.
    address = addressFromLocation(details, target.value(QStringLiteral("location")), address);
    if (address) {
        details.insert(keys::ipAddress, *address);
        if (!details.contains(QStringLiteral("webpage")))
            details.insert(QStringLiteral("webpage"), webpageFor(*address));
    }
}

// Maker and model, read from the printer's name (else the default printer's).
void addMakerAndModel(Record &details, const Record &target, const Record &metrics)
{
    QVariant nameValue = target.value(keys::printerName);
    if (isNull(nameValue))
        nameValue = metrics.value(keys::defaultPrinter);
    if (isNull(nameValue))
        return;
    const QString name = nameValue.toString();
    // Maker and model are looked up separately, so either key can be there without the other.
    if (const auto maker = manufacturerOf(name))
        details.insert(QStringLiteral("manufacturer"), *maker);
    if (const auto model = modelOf(name))
        details.insert(QStringLiteral("model"), *model);
}

QStringList categoriesOf(const Record &target, const QStringList &attributeWords)
{
    QStringList categories{QStringLiteral("Printer")};
    // Keeps each category once: a device that scans and also has "multi" in its name gets the
    // multi-function entry from the first rule, and the second adds nothing.
    auto addCategory = [&categories](const QString &category) {
        if (!categories.contains(category))
            categories << category;
    };
    if (lowered(attributeWords).join(QLatin1Char(' ')).contains(QLatin1String("scan"))) {
        addCategory(QStringLiteral("Scanner"));
        addCategory(QStringLiteral("Multi Function Printer"));
    }
    const QVariant targetName = target.value(keys::printerName);
    if (!isNull(targetName) && targetName.toString().toLower().contains(QLatin1String("multi")))
        addCategory(QStringLiteral("Multi Function Printer"));
    return categories;
}

// A unique identifier: a "urn:uuid" among the target's texts, else in the log.
std::optional<QString> uniqueIdOf(const Record &target, const QStringList &logs)
{
    // The target goes before the log. A text of the target is returned whole, while a log line
    // yields just the matched identifier.
    for (const auto &[key, value] : target.entries()) {
        const std::optional<QString> text = textOf(value);
        if (text && text->contains(QLatin1String("urn:uuid")))
            return *text;
    }
    // The 36 characters are a UUID's 32 hex digits and 4 hyphens.
    static const QRegularExpression urn(QStringLiteral("(urn:uuid:[0-9a-fA-F\\-]{36})"));
    for (const QString &line : logs) {
        const QRegularExpressionMatch match = urn.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

} // namespace

Record processReport(const PrinterReport &report)
{
    const std::optional<Record> target = recordOf(report.metrics.value(keys::targetInfo));
    if (!target)
        return installedPrintersDetails(report.metrics);

    Record details;
    const QStringList statusWords = textListOf(target->value(keys::statusText));
    const QStringList attributeWords = textListOf(target->value(keys::attributesText));
    const FriendlyStatus friendly = mapStatusToFriendly(integerOf(target->value(QStringLiteral("status"))), statusWords,
                                                        textListOf(target->value(keys::stateReasons)));
    addRawStatus(details, *target, statusWords, attributeWords);

    // How the printer is attached, read from its port.
    const QVariant portValue = target->value(keys::portName);
    // Read once and used twice, for the connectivity and as device_link, so the two cannot
    // disagree.
    const QString deviceLink = deviceLinkOf(portValue);
    const QString connectivity = connectivityOf(statusWords, deviceLink);
    details.insert(QStringLiteral("connectivity"), connectivity);
    details.insert(QStringLiteral("supplies"), suppliesOf(statusWords));
    // The time of the report, not of this call. It also serves as last_connected when the printer
    // does not read as Online.
    const QString lastChecked = isoLocalText(report.timestamp);
    details.insert(keys::lastChecked, lastChecked);

    copyTargetFacts(details, *target);
    addAddress(details, *target);
    addMakerAndModel(details, *target, report.metrics);
    details.insert(QStringLiteral("categories"), toVariantList(categoriesOf(*target, attributeWords)));
    details.insert(QStringLiteral("transport"), transportOf(portValue));
    details.insert(QStringLiteral("device_link"), deviceLink);
    if (const std::optional<QString> uniqueId = uniqueIdOf(*target, report.logs))
        details.insert(QStringLiteral("unique_id"), *uniqueId);

    // The connection as last seen, and the friendly status.
    details.insert(keys::lastConnected,
                   connectivity == QLatin1String("Online") ? QStringLiteral("Currently connected") : lastChecked);
    details.insert(keys::friendlyLabel, friendly.label);
    details.insert(keys::severity, friendly.severity);
    details.insert(QStringLiteral("suggestions"), toVariantList(friendly.suggestions));
    return details;
}

QUrl printerSettingsPage(const Record &details, const QString &queue)
{
    const std::optional<QString> pages = textOf(details.value(keys::schedulerPage));
    QUrl url(pages.value_or(QString()), QUrl::StrictMode);
    // Without a scheduler page, or with one that lacks a scheme, the result is an empty URL, which
    // callers must check for. Otherwise scheme, host and port are kept and the path is replaced.
    if (!url.isValid() || url.isRelative())
        return {};
    // Decoded: a '%' or '#' in a queue's name is part of the name.
    url.setPath(QStringLiteral("/printers/") + queue, QUrl::DecodedMode);
    return url;
}

PrinterReport mergeReports(const std::optional<PrinterReport> &health, const PrinterReport &diagnostics,
                           const std::optional<QString> &targetName)
{
    Record metrics;
    QStringList logs;
    QStringList summaries;
    if (health) {
        for (const auto &[key, value] : health->metrics.entries())
            metrics.insert(key, value);
        logs += health->logs;
        if (!health->summary.isEmpty())
            summaries << health->summary;
    }
    // Inserted after the health metrics, so for a key in both reports the diagnostics value comes
    // last.
    for (const auto &[key, value] : diagnostics.metrics.entries())
        metrics.insert(key, value);
    // The diagnostics hold a printer's record under its name; copying it to target_info makes it
    // the one processReport reads. When the name is not among them, target_info is left as merged.
    if (targetName && diagnostics.metrics.contains(*targetName))
        metrics.insert(keys::targetInfo, diagnostics.metrics.value(*targetName));
    // Health lines stay in front, so uniqueIdOf, which takes the first match, meets them first.
    logs += diagnostics.logs;
    if (!diagnostics.summary.isEmpty())
        summaries << diagnostics.summary;
    // Empty summaries were not collected, so no separator is left hanging: "A" and "B" give "A |
    // B", "B" alone gives "B".
    return PrinterReport(summaries.join(QStringLiteral(" | ")), metrics, logs);
}

} // namespace quillmark

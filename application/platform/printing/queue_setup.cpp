/*
 * Decides from a printer's network record whether it can be set up without a driver, at which
 * address and under which queue name, and whether it has a queue already. Addresses are built and
 * compared through the same host and path helpers, so a queue made from deviceUriFor is recognised
 * later by the matcher. A typed address takes its own way through printerAddressUri, which ends in
 * the same form of URI.
 */
#include "platform/printing/queue_setup.h"

#include <QUrl>
#include <QUrlQuery>

namespace quillmark {

namespace {

constexpr int kMaxTxtValue = 255;
constexpr int kMaxQueueName = 127;
constexpr int kMaxTypedAddress = 1024;

const QString kIpp = QStringLiteral("_ipp._tcp");
const QString kIpps = QStringLiteral("_ipps._tcp");

// Makes "Printer.local." and "printer.local" compare equal; the trailing dot only marks a full DNS
// name.
QString bareHost(QString host)
{
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host.toLower();
}

QString resourcePath(QString path)
{
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

// Lower-casing comes first, so a prefix written "URN:UUID:" is removed too.
QString bareUuid(QString uuid)
{
    uuid = uuid.trimmed().toLower();
    if (uuid.startsWith(QLatin1String("urn:uuid:")))
        uuid.remove(0, 9);
    return uuid;
}

// Returns the first queue of the wanted kind that matches by host and path or, failing that, by
// UUID. Scheme and port take no part, so an ipps queue is found from the same printer's ipp
// record.
std::optional<QString> queueOfKindFor(const NetworkService &service, const QList<InstalledPrinter> &queues, bool raw)
{
    const QString host = bareHost(service.host);
    const QString rp = resourcePath(service.txt.value(QStringLiteral("rp"), QStringLiteral("ipp/print")));
    const QString uuid = bareUuid(service.txt.value(QStringLiteral("UUID")));
    for (const InstalledPrinter &queue : queues) {
        const QUrl device(queue.deviceUri);
        if (queue.raw != raw || !device.isValid())
            continue;
        if (!host.isEmpty() && bareHost(device.host()) == host && resourcePath(device.path()) == rp)
            return queue.name;
        const QString queueUuid = bareUuid(QUrlQuery(device).queryItemValue(QStringLiteral("uuid")));
        // A queue address without a uuid yields empty text, which would equal a record without
        // one; hence the test for empty, as with the host above.
        if (!uuid.isEmpty() && queueUuid == uuid)
            return queue.name;
    }
    return std::nullopt;
}

} // namespace

const QStringList &setupTxtKeys()
{
    static const QStringList keys{QStringLiteral("rp"),   QStringLiteral("pdl"),  QStringLiteral("URF"),
                                  QStringLiteral("UUID"), QStringLiteral("note"), QStringLiteral("ty"),
                                  QStringLiteral("TLS")};
    return keys;
}

QMap<QString, QString> setupTxt(const QMap<QString, QString> &txt)
{
    QMap<QString, QString> kept;
    // A missing key stays missing and is not stored as empty text: the default path "ipp/print" is
    // used only when "rp" is absent.
    for (const QString &key : setupTxtKeys())
        if (txt.contains(key))
            kept.insert(key, txt.value(key).left(kMaxTxtValue));
    return kept;
}

bool isDriverlessFormats(const QStringList &formats, bool urfSupported)
{
    static const QStringList driverless{QStringLiteral("image/pwg-raster"), QStringLiteral("image/urf"),
                                        QStringLiteral("application/pdf")};
    if (urfSupported)
        return true;
    for (const QString &format : formats)
        if (driverless.contains(format.trimmed().toLower()))
            return true;
    return false;
}

bool isDriverless(const NetworkService &service)
{
    if (service.type != kIpp && service.type != kIpps)
        return false;
    // The value "none" denies URF support, but a format listed under "pdl" can still make the
    // printer driverless.
    const bool urf = service.txt.contains(QStringLiteral("URF"))
        && service.txt.value(QStringLiteral("URF")) != QLatin1String("none");
    return isDriverlessFormats(service.txt.value(QStringLiteral("pdl")).split(QLatin1Char(',')), urf);
}

bool preferService(const NetworkService &candidate, const NetworkService &current)
{
    auto rank = [](const NetworkService &service) {
        if (service.type == kIpps)
            return isDriverless(service) ? 3 : 1;
        if (service.type == kIpp)
            return isDriverless(service) ? 2 : 1;
        return 0;
    };
    // Equal ranks keep the current service. A driverless ipps record (3) replaces a driverless ipp
    // one (2), while an ipps record that is not driverless (1) does not.
    return rank(candidate) > rank(current);
}

std::optional<QString> deviceUriFor(const NetworkService &service)
{
    if (!isDriverless(service))
        return std::nullopt;
    QUrl url;
    url.setScheme(service.type == kIpps ? QStringLiteral("ipps") : QStringLiteral("ipp"));
    url.setHost(bareHost(service.host), QUrl::StrictMode);
    url.setPort(service.port ? service.port : 631);
    const QString rp = service.txt.contains(QStringLiteral("rp")) ? service.txt.value(QStringLiteral("rp"))
                                                                  : QStringLiteral("ipp/print");
    // Decoded mode takes the path literally, so a "?" or "%" in it is encoded and does not start a
    // query or an escape.
    url.setPath(QLatin1Char('/') + resourcePath(rp), QUrl::DecodedMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

QString queueNameFrom(const QString &name)
{
    // Accents come off their letters; anything else that is not an ASCII
    // letter, digit, "_" or "-" becomes one "_".
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    // "Büro (2. OG)" becomes "Buro_2_OG_" in the loop: the umlaut's mark is dropped and each run
    // of other characters gives one "_". The trimming below then leaves "Buro_2_OG".
    QString reduced;
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        const bool allowed =
            c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'));
        if (allowed)
            reduced += c;
        else if (!reduced.endsWith(QLatin1Char('_')))
            reduced += QLatin1Char('_');
    }
    // Nor a leading "-": the name is passed to programs, where it would read
    // as an option.
    while (reduced.startsWith(QLatin1Char('_')) || reduced.startsWith(QLatin1Char('-')))
        reduced.remove(0, 1);
    // Cut before the trailing "_" are removed, since the cut itself may leave one at the end.
    reduced.truncate(kMaxQueueName);
    while (reduced.endsWith(QLatin1Char('_')))
        reduced.chop(1);
    // A name with no ASCII letter or digit, such as one wholly in Japanese script, can end up
    // empty here.
    return reduced.isEmpty() ? QStringLiteral("Printer") : reduced;
}

QString uniqueQueueName(const QString &base, const QStringList &taken)
{
    auto isTaken = [&taken](const QString &name) { return taken.contains(name, Qt::CaseInsensitive); };
    if (!isTaken(base))
        return base;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        // The base gives way to the suffix: with "_2" at most 125 of its characters stay, so the
        // name keeps within 127 and the number is not cut off.
        QString name = base.left(kMaxQueueName - suffix.size()) + suffix;
        if (!isTaken(name))
            return name;
    }
}

std::optional<QString> installedQueueFor(const NetworkService &service, const QList<InstalledPrinter> &queues)
{
    return queueOfKindFor(service, queues, false);
}

std::optional<QString> rawQueueFor(const NetworkService &service, const QList<InstalledPrinter> &queues)
{
    return queueOfKindFor(service, queues, true);
}

std::optional<QString> printerAddressUri(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > kMaxTypedAddress)
        return std::nullopt;
    QUrl url;
    if (text.contains(QLatin1String("://"))) {
        url = QUrl(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("ipp") && scheme != QLatin1String("ipps"))
            return std::nullopt;
        url.setScheme(scheme);
        if (url.path().isEmpty() || url.path() == QLatin1String("/"))
            url.setPath(QStringLiteral("/ipp/print"));
    } else {
        url.setScheme(QStringLiteral("ipp"));
        url.setHost(text, QUrl::StrictMode);
        url.setPath(QStringLiteral("/ipp/print"));
    }
    // Strict parsing leaves the URL invalid or without a host on malformed text, which is caught
    // here.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // port() is -1 when none was given; the port is then written out, for ipps as well.
    if (url.port() < 0)
        url.setPort(631);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace quillmark

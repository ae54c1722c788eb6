#pragma once

// What setting up a found printer needs, and the rules that turn it into a
// print queue: whether a printer is driverless, the queue's name and device
// address, whether it is set up already, and a printer typed in by address.
// Pure functions; the values come from the network and are treated as text.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmark {

// A network service as set-up needs it.
struct NetworkService {
    QString type;    // "_ipp._tcp", "_ipps._tcp", "_pdl-datastream._tcp"
    QString host;    // the announced host name
    QString address; // the resolved address, when known
    quint16 port = 0;
    QMap<QString, QString> txt; // only the keys set-up reads (setupTxtKeys())

    bool operator==(const NetworkService &) const = default;
};

// An installed queue as the matching needs it.
struct InstalledPrinter {
    QString name;
    QString deviceUri;
    bool raw = false; // no driver: it passes documents on unconverted, which a network printer cannot print
};

// The TXT keys kept for set-up: rp, pdl, URF, UUID, note, ty, TLS.
const QStringList &setupTxtKeys();
// The set-up keys of a decoded TXT record, each value cut to 255 characters
// (a TXT string holds no more).
QMap<QString, QString> setupTxt(const QMap<QString, QString> &txt);

// Found on _ipp or _ipps with a driverless format in "pdl", or with "URF".
bool isDriverless(const NetworkService &service);
// Whether a printer's document formats (as it lists them over IPP) include
// one the print system prints driverless.
bool isDriverlessFormats(const QStringList &formats, bool urfSupported);
// When one printer is announced twice: whether `candidate` is the better way
// to reach it (IPP over TLS before plain IPP, IPP before raw printing).
bool preferService(const NetworkService &candidate, const NetworkService &current);

// ipp(s)://HOST:PORT/RP for a driverless service; none when the host or
// resource path cannot form an address.
std::optional<QString> deviceUriFor(const NetworkService &service);

// A queue name from a printer's name: ASCII letters, digits, "_" and "-"
// only (accents dropped, other characters as "_"), not starting with "_" or
// "-", at most 127 characters; "Printer" when nothing is left.
QString queueNameFrom(const QString &name);
// `base`, or base_2, base_3, … whichever no queue has (names compare without
// regard to case, as the print system compares them).
QString uniqueQueueName(const QString &base, const QStringList &taken);

// The installed queue that prints to this service already: its device URI
// names the same host and resource path, or carries the same UUID. A raw
// queue does not count: it cannot print.
std::optional<QString> installedQueueFor(const NetworkService &service, const QList<InstalledPrinter> &queues);
// The raw queue for this service, matched the same way: one the driverless
// set-up would put right.
std::optional<QString> rawQueueFor(const NetworkService &service, const QList<InstalledPrinter> &queues);

// A printer typed in by address: ipp://…, ipps://…, or a bare host name or IP
// address (meaning ipp://HOST/ipp/print). None when it is not one of these.
std::optional<QString> printerAddressUri(const QString &typed);

} // namespace quillmark

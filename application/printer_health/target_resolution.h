#pragma once

// Turns the names a queue's device URI gives into the address the probes use:
// a ".local" host name or an announced DNS-SD service, through the name
// resolver seam (the mDNS daemon, then the system resolver); a plain address
// or another host name as it is. Also where the printer answers IPP, when its
// queue prints over IPP.

#include "base/record.h"
#include "platform/dnssd/name_resolver.h"
#include "platform/dnssd/service_browser.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quillmark {

// Where the printer itself is asked over IPP.
struct IppEndpoint {
    bool tls = false; // ipps
    QString address;  // where to connect: the resolved address, or the host as the queue names it
    int port = 631;
    QString resource = QStringLiteral("/ipp/print");
    QString hostName; // the printer's own name, for its printer-uri; the address when it has none
    // Asked on the chance that a printer its queue reaches otherwise (raw, LPD)
    // answers IPP too: its silence is no fault and says nothing.
    bool onTheChance = false;
    bool operator==(const IppEndpoint &) const = default;
    // "ipp://printer.local:631/ipp/print", as the printer knows itself.
    QString printerUri() const;
};

// Where the network probes look, as the queue names it: the printer's address
// or host name, its web page, the port its queue prints to there (0 when the
// queue does not say, as a Windows port name or an address read from the
// location does not), and the device URI, which may name an announced service
// instead.
struct ProbeTarget {
    std::optional<QString> address;
    std::optional<QString> webpage;
    int printPort = 0;
    QString deviceUri;

    // As the friendly details name them.
    static ProbeTarget of(const Record &friendly);
    bool operator==(const ProbeTarget &) const = default;
};

// The target after resolving its names.
struct ResolvedTarget {
    std::optional<QString> address; // what ping, the ports, the web page and SNMP are aimed at
    std::optional<QString> webpage; // the web page at that address
    int printPort = 0;
    std::optional<IppEndpoint> ipp; // none: the queue does not print over IPP, or nowhere known
    // The friendly facts of a resolution ("host_name", "name_resolution",
    // "ip_address", "print_port_number"), and its log lines.
    Record facts;
    QStringList logs;
    QString problem; // why the address is not known, when a name did not resolve
};

// Where names are looked up: the resolver, and the browser that finds the
// printer an implicitclass queue (a desktop's queue for an announced
// printer) stands for by its name, within `memberSearch`.
struct NameLookup {
    NameResolver &resolver;
    ServiceBrowser *browser = nullptr; // none: such printers are not looked for
    std::chrono::milliseconds memberSearch{2000};
};

// Resolves the target's names when they need it; answers at once when they do
// not. Bounded by the resolver's own limits and the member search's.
QCoro::Task<ResolvedTarget> resolveTarget(NameLookup lookup, ProbeTarget target);

// Where a printer's web page is looked for when nothing names it: the root of
// its address.
QString webpageAt(const QString &address);

// The announced service a device URI names, when it names one.
std::optional<ServiceName> announcedServiceOf(const QString &deviceUri);
// Whether a device URI reaches its printer by an announced name, a service
// or the printer an implicitclass queue stands for, rather than a host.
bool namesAnnouncedPrinter(const QString &deviceUri);

} // namespace quillmark

#pragma once

// Turns the names a queue's device URI gives into the address the probes use:
// a ".local" host name or an announced DNS-SD service, through the name
// resolver seam (the mDNS daemon, then the system resolver); a plain address
// or another host name as it is. Also where the printer answers IPP, when its
// queue prints over IPP.

#include "base/record.h"
#include "platform/dnssd/name_resolver.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace quillmark {

// Where the printer itself is asked over IPP.
struct IppEndpoint {
    bool tls = false; // ipps
    QString address;  // where to connect: the resolved address, or the host as the queue names it
    int port = 631;
    QString resource = QStringLiteral("/ipp/print");
    QString hostName; // the printer's own name, for its printer-uri; the address when it has none
    bool operator==(const IppEndpoint &) const = default;
    // "ipp://printer.local:631/ipp/print", as the printer knows itself.
    QString printerUri() const;
};

// What the probes look at, as the queue names it.
struct UnresolvedTarget {
    std::optional<QString> address; // an address, or a host name
    std::optional<QString> webpage;
    int printPort = 0;
    QString deviceUri;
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

// Resolves the target's names when they need it; answers at once when they do
// not. Bounded by the resolver's own limits.
QCoro::Task<ResolvedTarget> resolveTarget(NameResolver &resolver, UnresolvedTarget target);

// The announced service a device URI names, when it names one.
std::optional<ServiceName> announcedServiceOf(const QString &deviceUri);

} // namespace quillmark

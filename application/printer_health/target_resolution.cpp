/*
 * Works out from a queue's target which address to probe and where to ask over IPP. resolveTarget
 * tries an announced service first, then an implicitclass member, and both of those end there;
 * otherwise it resolves a ".local" name if there is one and derives the IPP endpoint from the
 * device URI. The helpers fill one ResolvedTarget passed by reference, adding facts and a log line
 * on success or a problem text on failure. A target goes through at most one resolution, which the
 * logging relies on.
 */
#include "printer_health/target_resolution.h"

#include "base/logging.h"
#include "base/signal_gate.h"
#include "base/utf8_text.h"
#include "platform/spooler/device_uri.h"
#include "printer_health/record_keys.h"

#include <QUrl>

namespace quillmark {

namespace {

const QString kArrow = QStringLiteral(" \u2192 ");

bool isIppScheme(const std::string &scheme)
{
    return scheme == "ipp" || scheme == "ipps";
}

// Queues that print to the printer itself by another protocol (raw, LPD,
// HP's network URIs), not to a server in front of it.
bool printsToThePrinterOtherwise(const std::string &scheme)
{
    return scheme == "socket" || scheme == "lpd" || scheme == "hp";
}

// The colons of an IPv6 address would read as the start of a port in a URI, so such an address
// goes in brackets.
QString hostForUri(const QString &host)
{
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

// Host names compare without regard to case or to the dot of the DNS root: "Printer.local." and
// "printer.local" become equal.
QString withoutRootDot(QString name)
{
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.toLower();
}

bool pageOnHost(const QUrl &page, const QString &name)
{
    return page.isValid() && withoutRootDot(page.host()) == withoutRootDot(name);
}

// The web page with its host swapped for the address it resolved to, so that
// the probe reaches it without the name.
std::optional<QString> atAddress(const std::optional<QString> &webpage, const QString &name, const QString &address)
{
    if (!webpage)
        return std::nullopt;
    QUrl url(*webpage);
    // Only this name was resolved, so a page on another host keeps its own. Where the host
    // matches, just the host is replaced and the page's port and path stay.
    if (!pageOnHost(url, name))
        return webpage;
    url.setHost(address);
    return url.toString();
}

void noteResolved(ResolvedTarget &resolved, const QString &what, const QString &address, const QString &via,
                  const QString &mdnsProblem)
{
    resolved.facts.insert(keys::nameResolution,
                          what + kArrow + address + QStringLiteral(" (") + via + QLatin1Char(')'));
    resolved.facts.insert(keys::ipAddress, address);
    resolved.logs << QStringLiteral("[PrinterHealth] Resolved ") + what + QStringLiteral(" to ") + address
            + QStringLiteral(" through ") + (via == QLatin1String("mDNS") ? QStringLiteral("the mDNS daemon") : via);
    // Filled when mDNS failed but another way gave the address, so that the log tells why the
    // fallback was used.
    if (!mdnsProblem.isEmpty())
        resolved.logs << QStringLiteral("[PrinterHealth] (mDNS did not: ") + mdnsProblem + QLatin1Char(')');
    // The first line is this resolution's only because nothing has been logged for the target
    // before.
    qCInfo(lcHealth).noquote() << resolved.logs.first();
}

// The target at an announced service that was found: `what` names it for
// the report.
void useService(const ServiceName &service, const ServiceResolution &found, const QString &what,
                ResolvedTarget &resolved)
{
    // The address must be set, as it is dereferenced below: resolveService checks it, and
    // findMember accepts only services that have one. The announced port and the page at the
    // address's root replace what the target came with.
    resolved.address = found.address;
    resolved.printPort = found.port;
    resolved.webpage = webpageAt(*found.address);
    const QString host = found.host.value_or(QString());
    if (!host.isEmpty())
        resolved.facts.insert(keys::hostName, host);
    resolved.facts.insert(keys::printPortNumber, qint64(found.port));
    resolved.facts.insert(QStringLiteral("webpage"), *resolved.webpage);
    noteResolved(resolved,
                 host.isEmpty() ? what : what + kArrow + host + QLatin1Char(':') + QString::number(found.port),
                 *found.address, QStringLiteral("mDNS"), QString());
    // Another service type still gives an address, a port and a page, but no IPP endpoint. With no
    // "rp" announced the resource is just "/".
    if (service.type == QLatin1String("_ipp._tcp") || service.type == QLatin1String("_ipps._tcp")) {
        IppEndpoint ipp;
        ipp.tls = service.type == QLatin1String("_ipps._tcp");
        ipp.address = *found.address;
        ipp.port = found.port;
        // The resource path the service announces ("rp"), without its slash.
        ipp.resource = QLatin1Char('/') + found.txt.value(QStringLiteral("rp"));
        // The printer's URI needs a host, so the address stands in when no host name was
        // announced.
        ipp.hostName = host.isEmpty() ? *found.address : host;
        resolved.ipp = ipp;
    }
}

QString serviceText(const ServiceName &service)
{
    return QLatin1Char('"') + service.name + QStringLiteral("\" (") + service.type + QLatin1Char(')');
}

// The problem is kept twice, for the caller to show and for the log. The address and page are left
// alone; a caller that must drop them does so itself.
void noteProblem(ResolvedTarget &resolved, const QString &problem)
{
    resolved.problem = problem;
    resolved.logs << QStringLiteral("[PrinterHealth] ") + problem;
}

// Keeps references across its suspension, so the caller must await it while they live, as
// resolveTarget does with its own locals.
QCoro::Task<> resolveService(NameResolver &resolver, const ServiceName &service, ResolvedTarget &resolved)
{
    QCoro::Task<ServiceResolution> asking = resolver.resolveService(service);
    const ServiceResolution found = co_await asking;
    if (!found.address) {
        noteProblem(resolved, found.problem);
        co_return;
    }
    useService(service, found, serviceText(service), resolved);
}

// Letters and digits only, lower-cased: how a queue a desktop made for an
// announced printer ("HP_LaserJet_Pro_A1B2_") still names it
// ("HP LaserJet Pro [A1B2]").
QString nameKey(const QString &name)
{
    // "Office-Printer (2)" and "Office_Printer_2" both give "officeprinter2". Different names can
    // therefore share a key, and findMember takes the first that fits.
    QString key;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

// Brings a browsed service into the shape the resolver returns, so that useService handles both in
// the same way.
ServiceResolution resolutionOf(const ResolvedService &service)
{
    ServiceResolution resolution;
    resolution.service = ServiceName{service.name.value_or(QString()), service.type, QStringLiteral("local")};
    resolution.host = service.host;
    resolution.address = service.address;
    resolution.port = service.port;
    // The number of keys and the length of each value are capped, as the text comes from the
    // network. Keys are lower-cased so that "RP" is found as "rp", and a key without a value
    // becomes an empty text.
    if (service.txt)
        for (auto it = service.txt->cbegin(); it != service.txt->cend(); ++it)
            if (resolution.txt.size() < ServiceResolution::kMaxTxtKeys)
                resolution.txt.insert(
                    it.key().toLower(),
                    QString::fromUtf8(it.value().value_or(QByteArray())).left(ServiceResolution::kMaxTxtValue));
    return resolution;
}

// The announced printer an implicitclass queue stands for, by its name:
// browsed for (IPP over TLS, then IPP) until one of that name is found or
// the limit passes.
QCoro::Task<std::optional<ResolvedService>> findMember(ServiceBrowser &browser, QString queue,
                                                       std::chrono::milliseconds limit, QString &problem)
{
    const QString wanted = nameKey(queue);
    SignalGate found;
    std::optional<ResolvedService> member;
    std::vector<std::shared_ptr<ServiceBrowse>> browses;
    // Both types are browsed at the same time once started, and the first match wins. Starting
    // with TLS gives it a head start, not a guarantee.
    const QStringList types{QStringLiteral("_ipps._tcp"), QStringLiteral("_ipp._tcp")};
    for (const QString &type : types) {
        QCoro::Task<ServiceBrowser::BrowseOrError> starting = browser.startBrowse(type);
        const ServiceBrowser::BrowseOrError started = co_await starting;
        // One type failing does not stop the other. Its problem text is the result only if no
        // browse starts; otherwise a match makes it irrelevant or the timeout text replaces it.
        if (const auto *error = std::get_if<BrowseError>(&started)) {
            problem = error->kind == BrowseError::Kind::ServiceNotRunning
                ? QStringLiteral("mDNS daemon not running: cannot look for the printer of ") + queue
                : QStringLiteral("cannot look for the printer of ") + queue + QStringLiteral(": ") + error->text;
            continue;
        }
        const std::shared_ptr<ServiceBrowse> browse = std::get<std::shared_ptr<ServiceBrowse>>(started);
        // The handler refers to locals of this coroutine. With `found` as its context the
        // connection ends when they go, so a late event cannot reach them.
        QObject::connect(browse.get(), &ServiceBrowse::serviceEvent, &found,
                         [&member, &found, wanted](const ResolvedService &service, ServiceStatus status) {
                             // The first match is kept: later events are ignored once `member` is
                             // set, as are services without a name or an address.
                             if (member || status != ServiceStatus::Found || !service.name || service.address.isEmpty()
                                 || nameKey(*service.name) != wanted)
                                 return;
                             member = service;
                             found.open();
                         });
        browses.push_back(browse);
    }
    // With no browse running there is nothing to wait for, so the start error is returned without
    // spending the limit.
    if (!browses.empty()) {
        QCoro::Task<bool> waiting = found.wait(limit);
        co_await waiting;
        if (!member)
            problem = QStringLiteral("the printer of ") + queue
                + QStringLiteral(" is not announced (none of that "
                                 "name answered within %1 ms)")
                      .arg(limit.count());
    }
    // Reached with or without a match, so that no browse goes on after the search.
    for (const std::shared_ptr<ServiceBrowse> &browse : browses) {
        QCoro::Task<std::optional<QString>> stopping = browser.stopBrowse(browse);
        co_await stopping;
    }
    co_return member;
}

// The queue name of "implicitclass://NAME/".
QString implicitClassName(const QString &deviceUri)
{
    const qsizetype start = deviceUri.indexOf(QStringLiteral("://"));
    const QString authority = start < 0 ? QString() : deviceUri.mid(start + 3).section(QLatin1Char('/'), 0, 0);
    return QUrl::fromPercentEncoding(authority.toUtf8());
}

// Needs lookup.browser, which resolveTarget checks before calling. The announcement already
// carries the address and port, so the resolver is not asked.
QCoro::Task<> resolveMember(const NameLookup &lookup, const QString &queue, ResolvedTarget &resolved)
{
    QString problem;
    QCoro::Task<std::optional<ResolvedService>> finding =
        findMember(*lookup.browser, queue, lookup.memberSearch, problem);
    const std::optional<ResolvedService> member = co_await finding;
    if (!member) {
        noteProblem(resolved, problem);
        co_return;
    }
    const ServiceResolution found = resolutionOf(*member);
    useService(found.service, found, QStringLiteral("implicitclass ") + queue + kArrow + serviceText(found.service),
               resolved);
}

QCoro::Task<> resolveHost(NameResolver &resolver, const QString &name, ResolvedTarget &resolved)
{
    QCoro::Task<HostResolution> asking = resolver.resolveHost(name);
    const HostResolution found = co_await asking;
    if (!found.address) {
        // The address still holds the name that failed. Dropping it also keeps resolveTarget from
        // building a network IPP endpoint on it; a page on another host survives.
        resolved.address.reset();
        if (resolved.webpage && pageOnHost(QUrl(*resolved.webpage), name))
            resolved.webpage.reset(); // nothing would reach it
        noteProblem(resolved, found.problem);
        co_return;
    }
    resolved.address = found.address;
    resolved.webpage = atAddress(resolved.webpage, name, *found.address);
    resolved.facts.insert(keys::hostName, name);
    if (resolved.webpage)
        resolved.facts.insert(QStringLiteral("webpage"), *resolved.webpage);
    noteResolved(resolved, name, *found.address, found.via, found.problem);
}

} // namespace

QString webpageAt(const QString &address)
{
    return QStringLiteral("http://") + hostForUri(address) + QStringLiteral("/");
}

QString IppEndpoint::printerUri() const
{
    // Accepts a resource with or without its leading slash: "ipp/print" and "/ipp/print" give the
    // same URI.
    return (tls ? QStringLiteral("ipps://") : QStringLiteral("ipp://")) + hostForUri(hostName) + QLatin1Char(':')
        + QString::number(port) + (resource.startsWith(QLatin1Char('/')) ? resource : QLatin1Char('/') + resource);
}

ProbeTarget ProbeTarget::of(const Record &friendly)
{
    // Blank text counts as missing, while other text is returned untrimmed.
    auto nonEmpty = [&friendly](const QString &key) -> std::optional<QString> {
        std::optional<QString> text = textOf(friendly.value(key));
        if (!text || text->trimmed().isEmpty())
            return std::nullopt;
        return text;
    };
    ProbeTarget target;
    target.address = nonEmpty(keys::ipAddress);
    target.webpage = nonEmpty(QStringLiteral("webpage"));
    // A port is kept only beside an address and within 1..65535; 70000, or a value that is no
    // integer, leaves 0, meaning the queue does not say.
    const qint64 port = integerOf(friendly.value(keys::printPortNumber)).value_or(0);
    if (target.address && port > 0 && port <= 65535)
        target.printPort = int(port);
    target.deviceUri = textOf(friendly.value(QStringLiteral("port"))).value_or(QString());
    return target;
}

std::optional<ServiceName> announcedServiceOf(const QString &deviceUri)
{
    const spooler::DeviceUri device = spooler::parseDeviceUri(utf8(deviceUri));
    if (device.serviceName.empty())
        return std::nullopt;
    return ServiceName{fromUtf8(device.serviceName), fromUtf8(device.serviceType), fromUtf8(device.serviceDomain)};
}

bool namesAnnouncedPrinter(const QString &deviceUri)
{
    // The same two kinds of URI that resolveTarget handles before it looks at a host.
    return announcedServiceOf(deviceUri) || spooler::parseDeviceUri(utf8(deviceUri)).scheme == "implicitclass";
}

namespace {

// A USB printer that the IPP-over-USB daemon serves on this machine
// ("ipp://localhost:60000/ipp/print") answers IPP there, as a network
// printer does at its address; it has no address to ping or walk.
std::optional<IppEndpoint> ippOverUsb(const QString &deviceUri)
{
    const QUrl uri(deviceUri);
    // QUrl::port() is -1 when the URI names no port. No default is assumed here, so such a URI
    // gives no endpoint.
    if (!uri.isValid() || uri.host().isEmpty() || uri.port() <= 0)
        return std::nullopt;
    IppEndpoint ipp;
    ipp.tls = uri.scheme() == QLatin1String("ipps");
    ipp.address = uri.host();
    ipp.port = uri.port();
    ipp.resource = uri.path().isEmpty() ? QStringLiteral("/") : uri.path();
    ipp.hostName = uri.host();
    return ipp;
}

} // namespace

// Both parameters are taken by value so that they last while the coroutine is suspended. The
// resolver and browser inside `lookup` are only referred to and must outlive the task.
QCoro::Task<ResolvedTarget> resolveTarget(NameLookup lookup, ProbeTarget target)
{
    NameResolver &resolver = lookup.resolver;
    ResolvedTarget resolved;
    resolved.address = target.address;
    resolved.webpage = target.webpage;
    resolved.printPort = target.printPort;
    const spooler::DeviceUri device = spooler::parseDeviceUri(utf8(target.deviceUri));
    // Checked first and final: useService has already set the endpoint from the announcement, and
    // the branches below would judge the device URI's host instead.
    if (const std::optional<ServiceName> service = announcedServiceOf(target.deviceUri)) {
        co_await resolveService(resolver, *service, resolved);
        co_return resolved;
    }
    if (device.scheme == "implicitclass" && lookup.browser) {
        co_await resolveMember(lookup, implicitClassName(target.deviceUri), resolved);
        co_return resolved;
    }
    // Only mDNS names are resolved here; a plain address or another host name goes on unchanged.
    if (target.address && isMdnsHostName(*target.address))
        co_await resolveHost(resolver, *target.address, resolved);
    // A queue that prints over IPP to a host: the printer answers there.
    if (resolved.address && device.link == spooler::DeviceLink::Network && isIppScheme(device.scheme)
        && !device.host.empty()) {
        IppEndpoint ipp;
        ipp.tls = device.scheme == "ipps";
        // Connects to the resolved address but keeps the queue's host name for the printer's URI.
        // A port of 0 means none was given, hence 631.
        ipp.address = *resolved.address;
        ipp.port = device.port > 0 ? device.port : 631;
        ipp.resource = fromUtf8(device.resource);
        ipp.hostName = fromUtf8(device.host);
        resolved.ipp = ipp;
    } else if (resolved.address && device.link == spooler::DeviceLink::Network && !device.host.empty()
               && printsToThePrinterOtherwise(device.scheme)) {
        // Most network printers answer IPP on its usual port whatever their
        // queue prints over: their state and supplies are there.
        IppEndpoint ipp;
        // The port, resource and TLS setting stay at the struct's defaults, because the queue's
        // own port speaks another protocol. onTheChance marks that no answer here is not a
        // failure.
        ipp.address = *resolved.address;
        ipp.hostName = fromUtf8(device.host);
        ipp.onTheChance = true;
        resolved.ipp = ipp;
    } else if (device.link == spooler::DeviceLink::Local && isIppScheme(device.scheme)
               && device.transport == std::string_view("USB")) {
        // Sets the endpoint alone; resolved.address stays as it was, so this machine is not taken
        // for the printer's network address.
        resolved.ipp = ippOverUsb(target.deviceUri);
    }
    co_return resolved;
}

} // namespace quillmark

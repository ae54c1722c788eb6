#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmark {

// What a host name came to.
struct HostResolution {
    QString name;                   // as asked
    std::optional<QString> address; // none: it did not resolve
    QString via;                    // who answered: "mDNS" or "the system resolver"
    // Why it did not resolve; when the system resolver found what mDNS did
    // not, why mDNS did not.
    QString problem;
};

// An announced DNS-SD service, by the three names a dnssd:// URI gives.
struct ServiceName {
    QString name;   // the instance: "Office Printer"
    QString type;   // "_ipp._tcp"
    QString domain; // "local"
    bool operator==(const ServiceName &) const = default;
};

// Where an announced service is, and what its TXT record says.
struct ServiceResolution {
    ServiceName service;
    std::optional<QString> host;    // "printer.local"
    std::optional<QString> address; // none: it did not resolve
    quint16 port = 0;
    // The TXT keys (lower-cased) with their values, as UTF-8 text (at most
    // kMaxTxtKeys of them, each value cut to kMaxTxtValue characters).
    QMap<QString, QString> txt;
    QString problem; // why it did not resolve
    static constexpr int kMaxTxtKeys = 64;
    static constexpr int kMaxTxtValue = 255;
};

// Resolves the names a queue's device URI gives: ".local" host names and
// DNS-SD services, through the mDNS daemon, which the system resolver of a
// machine without an mDNS name-service module does not know. Every call
// answers within its implementation's time limit, also when no daemon runs
// (then the problem says so).
class NameResolver {
public:
    virtual ~NameResolver() = default;
    virtual QCoro::Task<HostResolution> resolveHost(QString hostName) = 0;
    virtual QCoro::Task<ServiceResolution> resolveService(ServiceName service) = 0;
};

// A host name the mDNS daemon answers for ("printer.local", "printer.local.").
bool isMdnsHostName(const QString &hostName);

} // namespace quillmark

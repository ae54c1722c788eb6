#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace quillmark {

// A DNS-SD service as a browse reports it, resolved.
struct ResolvedService {
    std::optional<QString> name; // the instance name
    QString type;                // e.g. "_ipp._tcp"
    std::optional<QString> host; // e.g. "printer.local"
    quint16 port = 0;
    std::optional<QMap<QString, std::optional<QByteArray>>> txt; // key -> value (absent: no value)
    QString address;                                             // the resolved address, when known
};

enum class ServiceStatus { Found, Lost };

// Why a browse could not start, or stopped before it was stopped.
struct BrowseError {
    enum class Kind {
        Failed,            // this browse failed
        ServiceNotRunning, // the system's DNS-SD service (the mDNS daemon) is not running, or went away
        NotAvailable,      // this system offers no DNS-SD browsing to the program
    };
    QString text;
    Kind kind = Kind::Failed;
};

// One running browse; its events arrive on the UI thread.
class ServiceBrowse : public QObject {
    Q_OBJECT
public:
    explicit ServiceBrowse(QString type, QObject *parent = nullptr) : QObject(parent), m_type(std::move(type)) {}
    QString type() const { return m_type; }

Q_SIGNALS:
    void serviceEvent(const quillmark::ResolvedService &service, quillmark::ServiceStatus status);
    // The browse reports nothing more: the DNS-SD service failed or went away.
    void ended(const quillmark::BrowseError &error);

private:
    QString m_type;
};

// The DNS-SD browser: browses a service type with automatic resolution.
class ServiceBrowser {
public:
    using BrowseOrError = std::variant<std::shared_ptr<ServiceBrowse>, BrowseError>;
    virtual ~ServiceBrowser() = default;
    // Starts browsing `type`; a handle, or the reason it could not start.
    virtual QCoro::Task<BrowseOrError> startBrowse(QString type) = 0;
    // Ends a browse; an error text when it could not be stopped.
    virtual QCoro::Task<std::optional<QString>> stopBrowse(std::shared_ptr<ServiceBrowse> browse) = 0;
};

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::ResolvedService)
Q_DECLARE_METATYPE(quillmark::ServiceStatus)

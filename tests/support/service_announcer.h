#pragma once

// Announces many DNS-SD services at once through the mDNS responder of the
// test services (reached over DBUS_SYSTEM_BUS_ADDRESS), each on a host name of
// its own: one client instead of a publisher process per service. For the
// integration tests and the discovery benchmark; never for the real network.

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

namespace quillmark::test {

struct Announcement {
    QByteArray name;
    QByteArray host;    // e.g. "printer-7.local"
    QByteArray address; // e.g. "127.200.0.7"; empty: the host is announced by another entry
    QByteArray type = "_ipp._tcp";
    quint16 port = 631;
    QByteArrayList txt;
};

class ServiceAnnouncer {
public:
    ServiceAnnouncer()
    {
        m_poll = avahi_threaded_poll_new();
        int error = 0;
        if (m_poll)
            m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (m_client)
            avahi_threaded_poll_start(m_poll);
        else
            m_error = QString::fromUtf8(avahi_strerror(error));
    }
    ~ServiceAnnouncer()
    {
        if (m_poll)
            avahi_threaded_poll_stop(m_poll);
        if (m_client)
            avahi_client_free(m_client); // frees the groups too, withdrawing them
        if (m_poll)
            avahi_threaded_poll_free(m_poll);
    }
    ServiceAnnouncer(const ServiceAnnouncer &) = delete;
    ServiceAnnouncer &operator=(const ServiceAnnouncer &) = delete;

    QString error() const { return m_error; }

    // Adds the services (and their hosts' address records) and waits, at most
    // `limitMs`, until the responder has established them.
    bool announce(const QList<Announcement> &services, int limitMs = 10000)
    {
        if (!m_client)
            return false;
        avahi_threaded_poll_lock(m_poll);
        const bool added = add(services);
        avahi_threaded_poll_unlock(m_poll);
        if (!added)
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < limitMs) {
            avahi_threaded_poll_lock(m_poll);
            int established = 0;
            bool refused = false;
            for (AvahiEntryGroup *group : std::as_const(m_groups)) {
                const auto state = AvahiEntryGroupState(avahi_entry_group_get_state(group));
                established += state == AVAHI_ENTRY_GROUP_ESTABLISHED;
                refused = refused || state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE;
            }
            avahi_threaded_poll_unlock(m_poll);
            if (refused) {
                m_error = QStringLiteral("the responder refused a service");
                return false;
            }
            if (established == m_groups.size())
                return true;
            QThread::msleep(20);
        }
        m_error = QStringLiteral("the responder did not establish the services in time");
        return false;
    }

    // `count` printers named "<prefix> N", on hosts "<prefix-lower>-N.local".
    static QList<Announcement> printers(const QByteArray &prefix, int count)
    {
        QList<Announcement> list;
        const QByteArray hostPrefix = prefix.toLower().replace(' ', '-');
        for (int i = 1; i <= count; ++i) {
            Announcement announcement;
            announcement.name = prefix + ' ' + QByteArray::number(i);
            announcement.host = hostPrefix + '-' + QByteArray::number(i) + ".local";
            announcement.address = "127.200." + QByteArray::number(i / 250) + '.' + QByteArray::number(i % 250 + 1);
            announcement.txt = {"product=(Bench Printer " + QByteArray::number(i) + ")"};
            list << announcement;
        }
        return list;
    }

private:
    // One entry group per service and its host: the responder limits the
    // entries of a group.
    bool add(const QList<Announcement> &services)
    {
        for (const Announcement &service : services) {
            AvahiEntryGroup *group = avahi_entry_group_new(m_client, nullptr, nullptr);
            if (!group || !addHostAddress(group, service) || addService(group, service) < 0
                || avahi_entry_group_commit(group) < 0) {
                m_error = QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client)));
                return false;
            }
            m_groups << group;
        }
        return true;
    }

    // A service without an address is one more on a host an earlier one
    // brought.
    static bool addHostAddress(AvahiEntryGroup *group, const Announcement &service)
    {
        if (service.address.isEmpty())
            return true;
        AvahiAddress address;
        return avahi_address_parse(service.address.constData(), AVAHI_PROTO_INET, &address)
            && avahi_entry_group_add_address(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AVAHI_PUBLISH_NO_REVERSE,
                                             service.host.constData(), &address)
            >= 0;
    }

    static int addService(AvahiEntryGroup *group, const Announcement &service)
    {
        AvahiStringList *txt = nullptr;
        for (const QByteArray &item : service.txt)
            txt =
                avahi_string_list_add_arbitrary(txt, reinterpret_cast<const uint8_t *>(item.constData()), item.size());
        const int result = avahi_entry_group_add_service_strlst(
            group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), service.name.constData(),
            service.type.constData(), nullptr, service.host.constData(), service.port, txt);
        avahi_string_list_free(txt);
        return result;
    }

    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    QList<AvahiEntryGroup *> m_groups;
    QString m_error;
};

} // namespace quillmark::test

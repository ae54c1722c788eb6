/*
 * Lets a test script network answers and time, and read back what was asked and logged. One
 * FakeNetwork, held by shared pointer, is consulted by the monitor and the resolver at each call,
 * so a change by the test counts from the next question on, and both record their calls in it.
 * ManualClock gives out a time that moves only when the test sets it, while CatalogLogCapture
 * diverts log messages into a list.
 */
#pragma once

#include "app/data/network/connection_monitor.h"
#include "app/data/network/host_resolver.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quillmark::test {

// What the fake platform answers; shared between a test and the fakes the
// catalog layer owns.
struct FakeNetwork {
    QList<ConnectionKind> kinds{ConnectionKind::Wifi};
    bool monitorFails = false;
    int monitorQuestions = 0;

    enum class Dns { Resolves, NotFound, Silent } dns = Dns::Resolves;
    QStringList lookedUp;
    QList<int> aborted;
};

class FakeConnectionMonitor : public ConnectionMonitor {
public:
    explicit FakeConnectionMonitor(std::shared_ptr<FakeNetwork> network) : m_network(std::move(network)) {}
    QList<ConnectionKind> currentKinds() override
    {
        // Counted before the failure check, so a question that throws counts too.
        ++m_network->monitorQuestions;
        if (m_network->monitorFails)
            throw std::runtime_error("the monitor is gone");
        return m_network->kinds;
    }

private:
    std::shared_ptr<FakeNetwork> m_network;
};

// Answers from the event loop, as a real resolver does; a silent one never answers.
class FakeHostResolver : public HostResolver {
public:
    explicit FakeHostResolver(std::shared_ptr<FakeNetwork> network) : m_network(std::move(network)) {}
    int lookUp(const QString &host, QObject *context, std::function<void(const HostLookupAnswer &)> answered) override
    {
        m_network->lookedUp << host;
        // Ids start at 1 in the order asked: the second look-up gets 2 and sits at index 1 of
        // lookedUp.
        const int id = int(m_network->lookedUp.size());
        if (m_network->dns == FakeNetwork::Dns::Silent)
            return id;
        HostLookupAnswer answer;
        if (m_network->dns == FakeNetwork::Dns::Resolves)
            answer.addresses = {QStringLiteral("192.0.2.1")};
        else
            answer.error = QStringLiteral("Host not found");
        // Queued rather than called here, so the caller has the id before the answer comes; if the
        // context is destroyed first, the answer is dropped.
        QTimer::singleShot(0, context, [answered = std::move(answered), answer] { answered(answer); });
        return id;
    }
    // Only records the id; an answer already queued still arrives while its context lives.
    void abort(int lookUpId) override { m_network->aborted << lookUpId; }

private:
    std::shared_ptr<FakeNetwork> m_network;
};

// A clock the test moves by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    std::function<std::chrono::steady_clock::time_point()> function()
    {
        // Captures this, so the clock must stay in place and outlive the use of the function.
        return [this] { return now; };
    }
};

// Collects the lines of the catalog's log channels while it lives (debug
// lines included), each as "category: text".
class CatalogLogCapture {
public:
    CatalogLogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("quillmark.catalog.*=true"));
        m_previous = qInstallMessageHandler(&CatalogLogCapture::handle);
    }
    ~CatalogLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    CatalogLogCapture(const CatalogLogCapture &) = delete;
    CatalogLogCapture &operator=(const CatalogLogCapture &) = delete;

    static QStringList &lines()
    {
        // Static because the message handler is a plain function with no object to reach; the
        // lines therefore outlast a capture, until the next one clears them.
        static QStringList captured;
        return captured;
    }
    bool contains(const QString &line) const { return lines().contains(line); }
    QStringList matching(const QString &part) const { return lines().filter(part); }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        // Takes messages of any enabled category and passes none on to the previous handler.
        lines() << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace quillmark::test

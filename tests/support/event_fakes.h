#pragma once

// A print system's event subscriptions from a script, and a clock and a wait
// that run on simulated time, for the tests and the idle benchmark of the
// printer event source.

#include "monitoring/printer_event_source.h"
#include "platform/events/subscription_backend.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMutex>

#include <chrono>
#include <deque>
#include <functional>

namespace quillmark::test {

// Answers Get-Notifications from a queue of scripted answers (then with no
// news) and the queues' states from a list the test sets; can forget the
// subscription or fail like a stopped print system.
// Called on the source's worker thread; the test reads it after the source ran.
class FakeSubscriptionBackend : public events::SubscriptionBackend {
public:
    struct Script {
        QMutex mutex;
        std::deque<events::Fetched> answers; // handed out one per fetch
        int intervalSeconds = 30;            // with the empty answers
        int failNextCalls = 0;               // calls that throw (the print system is down)
        bool forgetOnNextFetch = false;      // it restarted and lost the subscription
        int subscribes = 0;
        int renewals = 0;
        int fetches = 0;
        int nextId = 1;
        QList<int> fetchedAfter; // the sequence each fetch asked after
        // Every queue's state, handed out one per reading (the last again after).
        std::deque<std::vector<events::QueueState>> states;
        int failReadings = 0; // readings that throw
        int stateReadings = 0;
    };

    explicit FakeSubscriptionBackend(Script &script) : m_script(script) {}

    int subscribe(int) override
    {
        QMutexLocker lock(&m_script.mutex);
        failIfDown();
        ++m_script.subscribes;
        return m_script.nextId++;
    }
    bool renew(int, int) override
    {
        QMutexLocker lock(&m_script.mutex);
        failIfDown();
        ++m_script.renewals;
        return true;
    }
    events::Fetched fetch(int, int afterSequence) override
    {
        QMutexLocker lock(&m_script.mutex);
        failIfDown();
        ++m_script.fetches;
        m_script.fetchedAfter << afterSequence;
        if (m_script.forgetOnNextFetch) {
            m_script.forgetOnNextFetch = false;
            return events::Fetched{{}, 0, true};
        }
        if (m_script.answers.empty())
            return events::Fetched{{}, m_script.intervalSeconds, false};
        events::Fetched answer = m_script.answers.front();
        m_script.answers.pop_front();
        return answer;
    }
    void cancel(int) override {}
    std::vector<events::QueueState> queueStates() override
    {
        QMutexLocker lock(&m_script.mutex);
        failIfDown();
        ++m_script.stateReadings;
        if (m_script.failReadings > 0) {
            --m_script.failReadings;
            throw events::SubscriptionError("The print scheduler did not list its queues");
        }
        if (m_script.states.empty())
            return {};
        std::vector<events::QueueState> states = m_script.states.front();
        if (m_script.states.size() > 1)
            m_script.states.pop_front();
        return states;
    }

private:
    void failIfDown()
    {
        if (m_script.failNextCalls > 0) {
            --m_script.failNextCalls;
            throw events::SubscriptionError("Cannot connect to the print scheduler");
        }
    }
    Script &m_script;
};

// Simulated time: the clock reads it, and each wait moves it on at once.
// `onWait` may stop the source (it runs on the source's thread).
struct SimulatedTime {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QList<std::chrono::milliseconds> waits;
    std::function<void()> onWait;

    PrinterEventSource::Clock clock()
    {
        return [this] { return now; };
    }
    PrinterEventSource::Sleeper sleeper()
    {
        return [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
            now += duration;
            waits << duration;
            if (onWait)
                onWait();
            co_return;
        };
    }
};

inline events::Notification printerNote(int sequence, const char *printer, int state, std::vector<std::string> reasons,
                                        const char *event = "printer-state-changed")
{
    events::Notification note;
    note.sequence = sequence;
    note.event = event;
    note.printer = printer;
    note.printerState = state;
    note.printerReasons = std::move(reasons);
    return note;
}

inline events::QueueState queueState(const char *printer, int state, std::vector<std::string> reasons = {"none"})
{
    return events::QueueState{printer, state, std::move(reasons)};
}

inline events::Notification jobNote(int sequence, const char *printer, int jobId, int jobState, const char *text = "")
{
    events::Notification note;
    note.sequence = sequence;
    note.event = "job-completed";
    note.printer = printer;
    note.printerState = 3;
    note.jobId = jobId;
    note.jobName = "report.pdf";
    note.jobState = jobState;
    note.text = text;
    return note;
}

} // namespace quillmark::test

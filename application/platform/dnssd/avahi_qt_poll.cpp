/*
 * Backs Avahi's poll table with Qt objects: a watch holds up to two socket notifiers, a timeout
 * holds one single-shot timer. Their signals call Avahi's callbacks through whileFiring, which
 * notes the current object in `firing`, and release reads that note to choose between deleting now
 * and deleting later. Nothing is locked, so a watch or timeout has to be used on the thread that
 * made it.
 */
#include "platform/dnssd/avahi_qt_poll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/watch.h>
#include <sys/time.h>

struct AvahiWatch {
    int fd;
    AvahiWatchCallback callback;
    void *userdata;
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
    AvahiWatchEvent lastEvent = AvahiWatchEvent(0);
};

struct AvahiTimeout {
    QTimer *timer;
    AvahiTimeoutCallback callback;
    void *userdata;
};

namespace {

// The notifier or timer whose signal is being handled on this thread. Avahi may
// free a watch or timeout from inside its own callback; that one object must
// outlive the signal and goes later, every other one at once (also when the
// thread's loop has already ended, as it has when the client is freed last).
thread_local QObject *firing = nullptr;

// Disconnecting comes first because an object kept for deleteLater could otherwise signal again,
// and its lambda would use a watch or timeout that is already freed.
void release(QObject *object)
{
    if (!object)
        return;
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    if (object == firing)
        object->deleteLater();
    else
        delete object;
}

// Puts the previous value back afterwards, so a callback that leads to another signal leaves the
// outer object still marked as firing.
template <typename Callback>
void whileFiring(QObject *object, Callback callback)
{
    QObject *outer = firing;
    firing = object;
    callback();
    firing = outer;
}

void fire(AvahiWatch *watch, QSocketNotifier *notifier, AvahiWatchEvent event)
{
    // Set before the callback runs, since Avahi may ask watchGetEvents from inside it.
    watch->lastEvent = event;
    // The callback may free the watch; nothing may touch it afterwards.
    whileFiring(notifier, [&] { watch->callback(watch, watch->fd, event, watch->userdata); });
}

// Notifiers are made when a direction is first wanted and then only switched on or off. Going from
// IN to OUT, for example, makes the write notifier and disables the read one.
void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    if ((events & AVAHI_WATCH_IN) && !watch->read) {
        watch->read = new QSocketNotifier(watch->fd, QSocketNotifier::Read);
        QObject::connect(watch->read, &QSocketNotifier::activated,
                         [watch, notifier = watch->read] { fire(watch, notifier, AVAHI_WATCH_IN); });
    }
    if ((events & AVAHI_WATCH_OUT) && !watch->write) {
        watch->write = new QSocketNotifier(watch->fd, QSocketNotifier::Write);
        QObject::connect(watch->write, &QSocketNotifier::activated,
                         [watch, notifier = watch->write] { fire(watch, notifier, AVAHI_WATCH_OUT); });
    }
    if (watch->read)
        watch->read->setEnabled(events & AVAHI_WATCH_IN);
    if (watch->write)
        watch->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
{
    auto *watch = new AvahiWatch{fd, callback, userdata};
    watchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return watch->lastEvent;
}

void watchFree(AvahiWatch *watch)
{
    // Disabled even when deletion is deferred, so the notifier no longer watches a descriptor that
    // may be closed meanwhile.
    for (QSocketNotifier *notifier : {watch->read, watch->write}) {
        if (notifier)
            notifier->setEnabled(false);
        release(notifier);
    }
    delete watch;
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *when)
{
    if (!when) {
        timeout->timer->stop();
        return;
    }
    struct timeval now;
    gettimeofday(&now, nullptr);
    // `when` is an absolute time, a QTimer wants a delay. At 10.9 s, a target of 12.1 s gives 2 *
    // 1000 - 800 = 1200 ms; a time already past becomes 0 and fires on the next pass of the event
    // loop.
    const qint64 ms = (qint64(when->tv_sec) - now.tv_sec) * 1000 + (qint64(when->tv_usec) - now.tv_usec) / 1000;
    timeout->timer->start(int(qMax<qint64>(0, ms)));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *when, AvahiTimeoutCallback callback, void *userdata)
{
    auto *timeout = new AvahiTimeout{new QTimer, callback, userdata};
    timeout->timer->setSingleShot(true);
    QObject::connect(timeout->timer, &QTimer::timeout, [timeout] {
        // whileFiring holds its own copy of the timer pointer, so the callback may free the
        // timeout.
        whileFiring(timeout->timer, [timeout] { timeout->callback(timeout, timeout->userdata); });
    });
    timeoutUpdate(timeout, when);
    return timeout;
}

void timeoutFree(AvahiTimeout *timeout)
{
    timeout->timer->stop();
    release(timeout->timer);
    delete timeout;
}

} // namespace

namespace quillmark {

const AvahiPoll *qtAvahiPoll()
{
    static const AvahiPoll poll = {nullptr,   watchNew,   watchUpdate,   watchGetEvents,
                                   watchFree, timeoutNew, timeoutUpdate, timeoutFree};
    return &poll;
}

} // namespace quillmark

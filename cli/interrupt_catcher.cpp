/*
 * Carries a signal out of its handler through a socket pair: onSignal writes to fds[0], and a
 * QSocketNotifier on fds[1] wakes the event loop, which runs the callback. Catching keeps the
 * previous signal actions and puts them back on release or destruction. The write end is a
 * file-wide global, so only one catcher may live at a time.
 */
#include "interrupt_catcher.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quillmark::cli {

#ifdef Q_OS_UNIX
namespace {

int g_interruptFd = -1;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_interruptFd, &byte, 1);
}

} // namespace

struct InterruptCatcher::Catching {
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    bool catching = false;

    ~Catching()
    {
        // The old actions come back before the descriptors close, so that onSignal cannot write to
        // a closed one.
        release();
        notifier.reset();
        g_interruptFd = -1;
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void release()
    {
        // Makes a second call harmless, as the destructor releases again.
        if (!catching)
            return;
        catching = false;
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
    }
};

InterruptCatcher::InterruptCatcher(std::function<void()> onInterrupt)
{
    auto catching = std::make_unique<Catching>();
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, catching->fds) != 0)
        return;
    // Descriptor and notifier must be ready before the handlers are installed below.
    g_interruptFd = catching->fds[0];
    catching->notifier = std::make_unique<QSocketNotifier>(catching->fds[1], QSocketNotifier::Read);
    const int readEnd = catching->fds[1];
    QObject::connect(catching->notifier.get(), &QSocketNotifier::activated,
                     [readEnd, onInterrupt = std::move(onInterrupt)] {
                         // Signals that pile up before the loop runs are read together and give
                         // one callback.
                         char bytes[16];
                         [[maybe_unused]] const ssize_t read = ::read(readEnd, bytes, sizeof(bytes));
                         onInterrupt();
                     });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &catching->oldInt);
    ::sigaction(SIGTERM, &action, &catching->oldTerm);
    catching->catching = true;
    m_catching = std::move(catching);
}

InterruptCatcher::~InterruptCatcher() = default;

void InterruptCatcher::release()
{
    if (m_catching)
        m_catching->release();
}
#else
struct InterruptCatcher::Catching {};

InterruptCatcher::InterruptCatcher(std::function<void()>)
{
}
InterruptCatcher::~InterruptCatcher() = default;
void InterruptCatcher::release()
{
}
#endif

} // namespace quillmark::cli

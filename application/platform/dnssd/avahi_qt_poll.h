#pragma once

// Avahi's poll API over the Qt event loop of the calling thread: sockets
// through QSocketNotifier, timeouts through QTimer. Every Avahi client of the
// program runs on a WorkerThread of its own and is made with this poll there,
// so its D-Bus round trips never block the UI thread.

struct AvahiPoll;

namespace quillmark {

const AvahiPoll *qtAvahiPoll();

} // namespace quillmark

// Built into every program and test of the sanitized build
// (scripts/test-sanitized).
//
// LeakSanitizer looks for lost memory after main() has returned, when Qt has
// already taken down the event loop: a coroutine still waiting on a timer at
// that point (a scan a test leaves running, a sampling pass under way) is
// referenced from nowhere any more and would read as lost, though the program
// never lost it. The check runs instead as the application object goes away,
// while the event loop's timers still hold such waiting work. Memory the
// program loses during a run is unreachable either way and is still reported,
// and a report ends the test as a failure.

#include <QCoreApplication>

#include <sanitizer/lsan_interface.h>

namespace {

void checkForLeaksNow()
{
    __lsan_do_leak_check(); // the check at exit is skipped after this one
}

const bool kRegistered = [] {
    qAddPostRoutine(checkForLeaksNow);
    return true;
}();

} // namespace

#pragma once

#include <functional>
#include <memory>

namespace quillmark::cli {

// While it lives, Ctrl-C (SIGINT) and SIGTERM do not end the program: each
// calls `onInterrupt` from the event loop instead (the signal handler only
// writes a byte, which the loop reads as an ordinary event). After release(),
// the next one ends the program the system's way again. Elsewhere than on
// Unix it does nothing.
class InterruptCatcher {
public:
    explicit InterruptCatcher(std::function<void()> onInterrupt);
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;

    void release();

private:
    struct Catching;
    std::unique_ptr<Catching> m_catching;
};

} // namespace quillmark::cli

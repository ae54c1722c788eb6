#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmark::support_web {

struct DownloadGateLimits {
    // How long after a gesture a download it started may still arrive (a
    // click's link, a button's window, a redirect on the way).
    std::chrono::milliseconds gestureLifetime{5000};
    // Downloads one loaded page may start.
    int perPage = 20;
};

// Which downloads a page may start. A page's own scripts can ask for files
// as often as they like; only the user's gesture on the page (a click or a
// key the browser engine itself reports as real) lets one through, one
// download per gesture and only shortly after it, and a page may start only
// so many in all.
class DownloadGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit DownloadGate(DownloadGateLimits limits = {}, Clock clock = {});

    // The user clicked or pressed a key on the page.
    void noteGesture();
    // Another document is loaded: its count starts afresh, and a gesture on
    // the last one does not carry over.
    void newPage();
    // Whether a download may start now; an admitted one uses the gesture up.
    // The reason it may not, otherwise, for the log.
    std::optional<QString> refusal();

private:
    DownloadGateLimits m_limits;
    Clock m_now;
    std::optional<std::chrono::steady_clock::time_point> m_gesture;
    int m_started = 0;
};

} // namespace quillmark::support_web

/*
 * Decides by gesture, age and count whether a page may start a download; refusal() both tests and,
 * on success, records it.
 */
#include "support_web/download_gate.h"

namespace quillmark::support_web {

DownloadGate::DownloadGate(DownloadGateLimits limits, Clock clock)
    : m_limits(limits), m_now(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now))
{
}

void DownloadGate::noteGesture()
{
    m_gesture = m_now();
}

void DownloadGate::newPage()
{
    m_gesture.reset();
    m_started = 0;
}

std::optional<QString> DownloadGate::refusal()
{
    if (!m_gesture)
        return QStringLiteral("no click or key of the user's asked for it");
    if (m_now() - *m_gesture > m_limits.gestureLifetime)
        return QStringLiteral("the user's last click or key was too long ago");
    if (m_started >= m_limits.perPage)
        return QStringLiteral("the page has started %1 downloads already").arg(m_started);
    // Spent only on admission: a refused request leaves the gesture and the count as they were.
    m_gesture.reset();
    ++m_started;
    return std::nullopt;
}

} // namespace quillmark::support_web

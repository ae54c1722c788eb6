/*
 * Runs sampling passes while the page's tab is selected and publishes each result through
 * changed(). A tab change or a timer tick leads to startPass, which launches the coroutine
 * _getInfo; that awaits a snapshot, falls back to separate facts if there is none, and writes
 * m_data. The _isFetching flag keeps passes from overlapping.
 */
#include "hardware_info/hardware_info_page_state.h"

#include "base/logging.h"
#include "platform/sysinfo/snapshot_source.h"

#include <QPointer>

namespace quillmark {

HardwareInfoPageState::HardwareInfoPageState(IndexNotifier *indexNotifier, int tabIndex, SnapshotSource &source,
                                             std::chrono::milliseconds samplingPeriod, QObject *parent)
    : QObject(parent), m_indexNotifier(indexNotifier), m_tabIndex(tabIndex), m_source(source)
{
    _timer.setInterval(samplingPeriod);
    connect(&_timer, &QTimer::timeout, this, &HardwareInfoPageState::startPass);
    // The tab may already be selected at construction, in which case no change signal would
    // arrive, so the first pass is started from here.
    _isActive = m_indexNotifier->value() == m_tabIndex;
    connect(m_indexNotifier, &ValueNotifierBase::changed, this, &HardwareInfoPageState::_onSelectedTabChanged);
    if (_isActive) {
        startPass();
        _startTimer();
    }
}

HardwareInfoPageState::~HardwareInfoPageState()
{
    // The pointer is null if the notifier was destroyed first, and there is then nothing to
    // disconnect.
    if (m_indexNotifier)
        disconnect(m_indexNotifier, nullptr, this, nullptr);
    _stopTimer();
}

void HardwareInfoPageState::_onSelectedTabChanged()
{
    if (!m_indexNotifier)
        return;
    const bool selected = m_indexNotifier->value() == m_tabIndex;
    // Only a real transition acts: a repeated signal for the selected tab starts no second pass,
    // and moves between other tabs do nothing.
    if (selected && !_isActive) {
        _isActive = true;
        startPass();
        _startTimer();
    } else if (!selected && _isActive) {
        _isActive = false;
        _stopTimer(); // a pass under way runs to its end
    }
}

void HardwareInfoPageState::_startTimer()
{
    _timer.stop();
    _timer.start();
}

void HardwareInfoPageState::_stopTimer()
{
    _timer.stop();
}

void HardwareInfoPageState::startPass()
{
    QCoro::Task<> pass = _getInfo(); // not awaited: it ends by itself and never fails
    Q_UNUSED(pass);
}

QCoro::Task<std::optional<QJsonObject>> HardwareInfoPageState::_fetchSystemSnapshot()
{
    // A failure is logged and becomes an empty result, so _getInfo treats it like a missing
    // snapshot and takes the fallback path.
    try {
        QCoro::Task<std::optional<QJsonObject>> fetching = m_source.fetchSnapshot();
        co_return co_await fetching;
    } catch (const std::exception &error) {
        qCWarning(lcHardware) << "system snapshot failed:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> HardwareInfoPageState::_getInfo()
{
    if (_isFetching)
        co_return;
    _isFetching = true;
    // The page may be destroyed while the coroutine is suspended. This local pointer lives in the
    // coroutine's own frame, so it can be checked after each wait before a member is touched.
    QPointer<HardwareInfoPageState> alive(this);
    try {
        QCoro::Task<std::optional<QJsonObject>> fetching = _fetchSystemSnapshot();
        const std::optional<QJsonObject> snapshot = co_await fetching;
        if (!alive)
            co_return;
        PassFigures figures;
        if (snapshot) {
            figures = applySnapshot(m_data, *snapshot);
        } else {
            QCoro::Task<FallbackFacts> reading = m_source.readFallbackFacts();
            const FallbackFacts facts = co_await reading;
            if (!alive)
                co_return;
            figures = applyFallback(m_data, facts);
        }
        applyPassFigures(m_data, figures);
        ++m_passCount;
        Q_EMIT changed();
    } catch (const std::exception &error) {
        qCWarning(lcHardware) << "sampling pass failed:" << error.what();
    }
    // Reached after success and after a caught exception, so a failed pass does not block later
    // ones. The check is repeated because a slot connected to changed() could have destroyed the
    // page.
    if (alive)
        _isFetching = false;
}

} // namespace quillmark

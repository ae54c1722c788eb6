#pragma once

#include "base/value_notifier.h"
#include "hardware_info/hardware_info_data.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace quillmark {

class SnapshotSource;

// The Hardware Info page's state: the groups and series one sampling pass
// fills, and when passes run — at once when the page becomes the selected
// page of the home window, then on every tick of the sampling timer while it
// stays selected. Passes never overlap: a tick during a pass does nothing.
class HardwareInfoPageState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSamplingPeriod{2000};

    // Watches `indexNotifier` (kept by the caller, alive as long as this);
    // samples while its value is `tabIndex`.
    HardwareInfoPageState(IndexNotifier *indexNotifier, int tabIndex, SnapshotSource &source,
                          std::chrono::milliseconds samplingPeriod = kSamplingPeriod, QObject *parent = nullptr);
    ~HardwareInfoPageState() override;

    const HardwareInfoData &data() const { return m_data; }
    bool isActive() const { return _isActive; }
    bool isFetching() const { return _isFetching; }
    bool isTimerRunning() const { return _timer.isActive(); }
    int passCount() const { return m_passCount; }

    // One sampling pass: the snapshot (or the fallback facts) into the groups and series.
    QCoro::Task<> _getInfo();
    QCoro::Task<std::optional<QJsonObject>> _fetchSystemSnapshot();
    void _startTimer();
    void _stopTimer();
    void _onSelectedTabChanged();

Q_SIGNALS:
    // The groups changed: the page redraws.
    void changed();

private:
    void startPass();

    QPointer<IndexNotifier> m_indexNotifier; // the home window's; it may go first
    int m_tabIndex;
    SnapshotSource &m_source;
    HardwareInfoData m_data;
    QTimer _timer;
    bool _isActive = false;
    bool _isFetching = false;
    int m_passCount = 0;
};

} // namespace quillmark

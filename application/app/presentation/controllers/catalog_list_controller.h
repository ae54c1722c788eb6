#pragma once

#include "app/core/logger/app_logger.h"
#include "app/core/state/async_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace quillmark {

// Logs a failed load under the subject's tag and yields the error the state
// carries: an AppException as it is, anything else wrapped in an
// UnknownException "Unexpected error".
std::exception_ptr reportLoadFailure(const std::exception_ptr &failure, const QString &failurePrefix, LogTag tag);

// A controller that loads one list of catalog records into an observable
// state: idle, then loading, then success or error. A load never fails
// towards its caller; every outcome ends in a state.
template <typename Record>
class CatalogListController : public QObject {
public:
    using State = AsyncState<QList<Record>>;

    const Observable<State> &state() const { return m_state; }

protected:
    struct Subject {
        LogTag tag;
        QString failurePrefix;  // "Brands load failed"
        QString loadingMessage; // logged when a load starts, when not empty
    };

    CatalogListController(Subject subject, std::function<QCoro::Task<QList<Record>>()> loadRecords)
        : m_subject(std::move(subject)), m_loadRecords(std::move(loadRecords)), m_state(AsyncIdle{})
    {
    }

    QCoro::Task<> load()
    {
        QPointer<QObject> self(this);
        m_state.set(AsyncLoading{});
        if (!m_subject.loadingMessage.isEmpty())
            AppLogger::d(m_subject.loadingMessage, m_subject.tag);
        QList<Record> records;
        std::exception_ptr failure;
        try {
            records = co_await m_loadRecords();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure)
            m_state.set(AsyncError{reportLoadFailure(failure, m_subject.failurePrefix, m_subject.tag)});
        else
            m_state.set(AsyncSuccess<QList<Record>>{std::move(records)});
    }

private:
    Subject m_subject;
    std::function<QCoro::Task<QList<Record>>()> m_loadRecords;
    Observable<State> m_state;
};

} // namespace quillmark

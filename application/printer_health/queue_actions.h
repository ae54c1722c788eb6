#pragma once

#include "base/record.h"

#include <QDateTime>

namespace quillmark {

// What the queue of the last check calls for, read from its printer record.
struct QueueActions {
    bool resume = false;     // stopped, or refusing new jobs
    bool cancelJobs = false; // jobs wait behind a stopped queue, or one has been processing too long
    qint64 jobs = 0;         // the jobs the record counted
};
// `now` is compared with when each job began processing; a job counts as stuck
// once it has been processing for more than `stuckAfterSecs`.
QueueActions queueActionsFor(const Record &printerRecord, const QDateTime &now, qint64 stuckAfterSecs);

} // namespace quillmark

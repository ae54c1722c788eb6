#pragma once

#include "platform/printing/print_records.h"

#include <QAbstractListModel>
#include <QSet>

namespace quillmark {

// The jobs a JobsList shows, one row each. A new listing is taken in as the
// difference from the last one, by job number: the rows of jobs that left
// are removed, new jobs' rows inserted and changed jobs' rows updated, the
// rest left alone, so the view redoes only what changed. (A listing whose
// jobs come in another order than before is taken in whole.) Each row offers
// the actions its job's state allows; a job with an action under way offers
// them greyed out until the answer comes.
class JobListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        StatusTextRole = Qt::UserRole + 1, // "Pending", "Paper Out", "Waiting: the printer is paused", …
        IdTextRole,                        // "ID: 12"
        ActionsRole,                       // QList<JobAction>: what the user may ask of the job
        BusyRole,                          // bool: an action on the job is under way
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    // Qt::DisplayRole: the title, control characters shown as spaces.
    QVariant data(const QModelIndex &index, int role) const override;

    void setJobs(const QList<PrintJob> &jobs);
    const QList<PrintJob> &jobs() const { return m_jobs; }
    QList<JobAction> actionsAt(int row) const;

    // An action on job `jobId` is under way (or no longer).
    void setBusy(int jobId, bool busy);
    bool isBusy(int jobId) const { return m_busy.contains(jobId); }

private:
    // Removes the rows of jobs not in `jobs`; whether the rows left are in
    // the order `jobs` gives them.
    bool removeLeavers(const QList<PrintJob> &jobs);
    // Inserts the rows of jobs not shown yet and updates the changed ones;
    // every row left must be in the order `jobs` gives.
    void insertAndUpdate(const QList<PrintJob> &jobs);

    // The row of job `jobId`, or -1.
    int rowOf(int jobId) const;

    QList<PrintJob> m_jobs;
    QSet<int> m_busy; // job ids, shown or not
};

} // namespace quillmark

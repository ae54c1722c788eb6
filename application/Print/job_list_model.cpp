/*
 * Keeps the list of print jobs behind a view and turns each new listing into row signals.
 * setJobs() first lets removeLeavers() drop the departed rows and check that the rest can be
 * matched in order; then insertAndUpdate() merges in the new and changed jobs, or a model reset
 * replaces everything. Busy marks are held apart from the jobs, by job number, so they outlast a
 * new listing until setBusy() clears them.
 */
#include "Print/job_list_model.h"

#include <QHash>

namespace quillmark {

namespace {

// Control characters of an outside name shown as spaces, so a title cannot
// break the row's layout.
QString printable(QString text)
{
    // Line breaks and tabs are in the control category; the two Unicode separators have categories
    // of their own, so they are tested by name.
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

// The row as a screen reader reads it: title, status, number, and the actions.
QString accessibleText(const PrintJob &job)
{
    // One arg() call with three strings fills the places in a single pass, so a "%2" inside a
    // title stays as it is.
    QString text =
        QStringLiteral("%1, %2, ID: %3").arg(printable(job.title), job.shownStatus(), QString::number(job.id));
    QStringList actions;
    for (const JobAction action : jobActionsFor(job))
        actions << jobActionName(action);
    if (!actions.isEmpty())
        text += QStringLiteral(". Actions: ") + actions.join(QStringLiteral(", "));
    return text;
}

} // namespace

int JobListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_jobs.size());
}

QVariant JobListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_jobs.size())
        return {};
    const PrintJob &job = m_jobs[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return printable(job.title);
    case Qt::AccessibleTextRole:
        return accessibleText(job);
    case StatusTextRole:
        return job.shownStatus();
    case IdTextRole:
        return QStringLiteral("ID: %1").arg(job.id);
    case ActionsRole:
        return QVariant::fromValue(jobActionsFor(job));
    case BusyRole:
        return m_busy.contains(job.id);
    default:
        return {};
    }
}

QList<JobAction> JobListModel::actionsAt(int row) const
{
    return row >= 0 && row < m_jobs.size() ? jobActionsFor(m_jobs[row]) : QList<JobAction>{};
}

int JobListModel::rowOf(int jobId) const
{
    for (qsizetype row = 0; row < m_jobs.size(); ++row)
        if (m_jobs[row].id == jobId)
            return int(row);
    return -1;
}

void JobListModel::setBusy(int jobId, bool busy)
{
    if (busy == m_busy.contains(jobId))
        return;
    if (busy)
        m_busy.insert(jobId);
    else
        m_busy.remove(jobId);
    // The mark is kept even when the job has no row; only the signal needs one.
    if (const int row = rowOf(jobId); row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {BusyRole});
}

void JobListModel::setJobs(const QList<PrintJob> &jobs)
{
    if (jobs == m_jobs)
        return;
    // On false some rows may already be gone, each properly signalled, so the reset starts from a
    // consistent model.
    if (!removeLeavers(jobs)) {
        beginResetModel();
        m_jobs = jobs;
        endResetModel();
        return;
    }
    insertAndUpdate(jobs);
}

bool JobListModel::removeLeavers(const QList<PrintJob> &jobs)
{
    QHash<int, qsizetype> position;
    position.reserve(jobs.size());
    for (qsizetype i = 0; i < jobs.size(); ++i)
        position.insert(jobs[i].id, i);
    if (position.size() != jobs.size())
        return false; // a job number twice: nothing to match rows by
    // Going from the bottom up keeps the row numbers still to be visited valid, and neighbouring
    // leavers go in one signal: with jobs 1, 2, 3, 4 shown and 1, 4 listed, rows 1 to 2 are
    // removed together.
    for (qsizetype last = m_jobs.size() - 1; last >= 0;) {
        if (position.contains(m_jobs[last].id)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !position.contains(m_jobs[first - 1].id))
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_jobs.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
    // Positions in the new listing must strictly rise: with 5, 7 shown and 7, 5 listed, they are 1
    // then 0, so the answer is false.
    qsizetype previous = -1;
    for (const PrintJob &job : std::as_const(m_jobs)) {
        const qsizetype at = position.value(job.id);
        if (at <= previous)
            return false;
        previous = at;
    }
    return true;
}

void JobListModel::insertAndUpdate(const QList<PrintJob> &jobs)
{
    qsizetype row = 0;
    // Walks both lists together: with 1, 4 shown and 1, 2, 3, 4, 5 listed, 1 matches, 2 and 3 go
    // in at rows 1 to 2, 4 matches at row 3, and 5 is appended.
    for (qsizetype next = 0; next < jobs.size();) {
        if (row < m_jobs.size() && m_jobs[row].id == jobs[next].id) {
            if (m_jobs[row] != jobs[next]) {
                const bool retitled = m_jobs[row].title != jobs[next].title;
                m_jobs[row] = jobs[next];
                const QModelIndex changed = index(int(row));
                // A new title may take another number of lines: every role.
                Q_EMIT dataChanged(changed, changed,
                                   retitled ? QList<int>{}
                                            : QList<int>{StatusTextRole, Qt::AccessibleTextRole, ActionsRole});
            }
            ++row;
            ++next;
            continue;
        }
        // The rows left are all in `jobs`, in its order: whatever comes before
        // the next of them is new.
        qsizetype end = next;
        while (end < jobs.size() && (row >= m_jobs.size() || jobs[end].id != m_jobs[row].id))
            ++end;
        // At least 1, since the job at `next` has just failed to match the current row; the
        // inserted range is never empty.
        const qsizetype count = end - next;
        beginInsertRows({}, int(row), int(row + count - 1));
        m_jobs = m_jobs.first(row) + jobs.sliced(next, count) + m_jobs.sliced(row);
        endInsertRows();
        row += count;
        next = end;
    }
}

} // namespace quillmark

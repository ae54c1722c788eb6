#pragma once

#include "platform/printing/print_records.h"

#include <QWidget>

class QLabel;

namespace quillmark {

class JobListModel;
class JobRowDelegate;
class JobRowsView;

// A printer's jobs: a spinner while loading, a card saying the queue is empty,
// or a scrolling list of job rows at most half the window's height tall, with
// a line saying how many jobs the printer holds when the list shows only the
// newest. The rows are a view over a model that takes each new list in as the
// difference from the last, and only while the list is shown: a hidden list
// keeps the newest state it was given and shows it when it is shown again.
// Each row offers its job's actions (JobRowsView), asked for through
// actionRequested().
class JobsList : public QWidget {
    Q_OBJECT
public:
    explicit JobsList(QWidget *parent = nullptr);

    // `jobs` the newest of the printer's `total` unfinished jobs.
    void setState(bool isLoading, const QList<PrintJob> &jobs, qsizetype total);
    bool isLoading() const { return m_loading; }
    const QList<PrintJob> &jobs() const { return m_jobs; }

    QWidget *spinner() const { return m_spinner; }
    QWidget *emptyCard() const { return m_empty; }
    QLabel *shownNote() const { return m_shownNote; }
    JobRowsView *list() const { return m_list; }
    // The rows shown (behind the given state while the list is hidden).
    JobListModel *rows() const { return m_rows; }
    // The title of a row as it is drawn: its lines, the last cut.
    QString shownTitle(int row) const;

    // The colour of a status' display text (tested on its lower-case form).
    static QColor _statusColor(const QString &statusText);

Q_SIGNALS:
    void actionRequested(const quillmark::PrintJob &job, quillmark::JobAction action);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showState();
    void limitListHeight();

    bool m_loading = false;
    QList<PrintJob> m_jobs;
    qsizetype m_total = 0;
    bool m_behind = false; // given a state while hidden, not shown yet
    QWidget *m_spinner;
    QWidget *m_empty;
    QLabel *m_shownNote;
    JobRowsView *m_list;
    JobListModel *m_rows;
    JobRowDelegate *m_rowLook;
};

} // namespace quillmark

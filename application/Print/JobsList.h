#pragma once

#include "platform/printing/print_records.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace quillmark {

// A printer's jobs: a spinner while loading, a card saying the queue is empty,
// or a scrolling list of job rows at most half the window's height tall.
class JobsList : public QWidget {
    Q_OBJECT
public:
    explicit JobsList(QWidget *parent = nullptr);

    void setState(bool isLoading, const QList<PrintJob> &jobs);
    bool isLoading() const { return m_loading; }
    const QList<PrintJob> &jobs() const { return m_jobs; }

    QWidget *spinner() const { return m_spinner; }
    QWidget *emptyCard() const { return m_empty; }
    QScrollArea *list() const { return m_list; }
    QList<QWidget *> rows() const;

    // The colour of a status' display text (tested on its lower-case form).
    static QColor _statusColor(const QString &statusText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildRows();
    void limitListHeight();

    bool m_loading = false;
    QList<PrintJob> m_jobs;
    QWidget *m_spinner;
    QWidget *m_empty;
    QScrollArea *m_list;
    QWidget *m_rowsHolder;
    QVBoxLayout *m_rows;
};

} // namespace quillmark

#pragma once

#include "Print/job_row_delegate.h"
#include "platform/printing/print_records.h"

#include <QListView>
#include <QPersistentModelIndex>

class QMenu;

namespace quillmark {

class JobListModel;

// The job rows of a JobsList (a JobListModel drawn by a JobRowDelegate), whose
// action buttons work with the pointer and from the keyboard: Up and Down
// choose the job, Left and Right one of its buttons, Enter or Space presses
// it, Delete cancels the job; the menu key or Shift+F10 (or a right click)
// lists the job's actions as a menu. A row whose job has an action under way does nothing.
class JobRowsView : public QListView {
    Q_OBJECT
public:
    JobRowsView(JobListModel *rows, JobRowDelegate *look, QWidget *parent = nullptr);

    // The button of the current row the keyboard is on, as its place among
    // the row's actions; -1 when the row has none.
    int focusedAction() const;
    // The menu of the current row's actions, as the menu key opens it; none
    // when it has none.
    QMenu *openActionsMenu();
    // Where the button of `action` is drawn in the row (in the viewport);
    // empty when the row does not offer it.
    QRect actionRect(const QModelIndex &row, JobAction action) const;

    // The height the rows want (as tall as they are, up to a limit): the
    // list's size hint, so a layout short of room may make it shorter.
    void setWantedHeight(int height);
    QSize sizeHint() const override;

Q_SIGNALS:
    void actionTriggered(const quillmark::PrintJob &job, quillmark::JobAction action);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    ActionLook lookOf(const QModelIndex &row, int position) const;
    // The button under `point` of the row there; -1 when there is none.
    int actionUnder(const QModelIndex &row, const QPoint &point) const;
    // Asks for `action` on the job of `row`, when it is still offered.
    void trigger(const QModelIndex &row, JobAction action);
    QMenu *actionsMenu(const QModelIndex &row, const QPoint &at);
    void setHovered(const QModelIndex &row, int position);
    void updateRow(const QModelIndex &row);

    JobListModel *m_rows;
    JobRowDelegate *m_look;
    QPersistentModelIndex m_hoveredRow;
    int m_hovered = -1;
    QPersistentModelIndex m_pressedRow;
    int m_pressed = -1;
    int m_focused = 0; // the keyboard's button in the current row, before clamping to its actions
    int m_wantedHeight = 0;
};

} // namespace quillmark

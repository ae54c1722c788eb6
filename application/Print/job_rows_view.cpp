/*
 * Lets the pointer, the keyboard and a popup menu work the action buttons that the delegate draws
 * inside list rows. A button is known by its row and its position in the model's actionsAt() list;
 * the hovered, pressed and focused ones are kept that way, and the delegate is given lookOf() to
 * ask how a button looks. Input handlers change that state and repaint the rows concerned. Clicks,
 * keys and menu entries all end in trigger(), which checks the action again before it emits
 * actionTriggered.
 */
#include "Print/job_rows_view.h"

#include "Print/job_list_model.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace quillmark {

JobRowsView::JobRowsView(JobListModel *rows, JobRowDelegate *look, QWidget *parent)
    : QListView(parent), m_rows(rows), m_look(look)
{
    setMouseTracking(true);
    viewport()->setMouseTracking(true); // the buttons light up under the pointer
    setAccessibleName(QStringLiteral("Jobs"));
    setAccessibleDescription(QStringLiteral("Up and Down choose a job, Left and Right one of its actions, Enter or "
                                            "Space does it, Delete cancels the job; the menu key lists its actions."));
    // The callback captures this view, so the delegate must not be asked to draw once the view is
    // gone. Neither setItemDelegate() nor setModel() takes ownership.
    m_look->setLookOf([this](const QModelIndex &row, int position) { return lookOf(row, position); });
    setItemDelegate(m_look);
    setModel(m_rows);
}

void JobRowsView::setWantedHeight(int height)
{
    if (height == m_wantedHeight)
        return;
    m_wantedHeight = height;
    setMaximumHeight(height);
    // sizeHint() answers with the new height, so the layout has to ask again.
    updateGeometry();
}

QSize JobRowsView::sizeHint() const
{
    return {QListView::sizeHint().width(), m_wantedHeight};
}

int JobRowsView::focusedAction() const
{
    const qsizetype count = m_rows->actionsAt(currentIndex().row()).size();
    // m_focused may be past the end of a shorter row: 2 with two actions gives 1, while m_focused
    // itself stays 2 and counts again in a row with three.
    return count == 0 ? -1 : int(qMin<qsizetype>(m_focused, count - 1));
}

QRect JobRowsView::actionRect(const QModelIndex &row, JobAction action) const
{
    const QList<JobAction> actions = m_rows->actionsAt(row.row());
    const qsizetype position = actions.indexOf(action);
    return position < 0 ? QRect() : m_look->actionRect(visualRect(row), actions, int(position));
}

ActionLook JobRowsView::lookOf(const QModelIndex &row, int position) const
{
    // The order decides when several hold: a pressed button looks pressed even while it has the
    // focus and the pointer. A position of -1 in m_pressed or m_hovered matches no button.
    if (row == m_pressedRow && position == m_pressed)
        return ActionLook::pressed;
    if (hasFocus() && row == currentIndex() && position == focusedAction())
        return ActionLook::focused;
    if (row == m_hoveredRow && position == m_hovered)
        return ActionLook::hovered;
    return ActionLook::resting;
}

int JobRowsView::actionUnder(const QModelIndex &row, const QPoint &point) const
{
    if (!row.isValid())
        return -1;
    return m_look->actionAt(visualRect(row), m_rows->actionsAt(row.row()), point);
}

void JobRowsView::trigger(const QModelIndex &row, JobAction action)
{
    // Menu entries and Delete come here without a check of their own, and the model may have
    // changed since the menu opened, so validity, the busy flag and the offer are tested at the
    // last moment.
    if (!row.isValid() || row.data(JobListModel::BusyRole).toBool() || !m_rows->actionsAt(row.row()).contains(action))
        return;
    Q_EMIT actionTriggered(m_rows->jobs().at(row.row()), action);
}

void JobRowsView::updateRow(const QModelIndex &row)
{
    if (row.isValid())
        viewport()->update(visualRect(row));
}

void JobRowsView::setHovered(const QModelIndex &row, int position)
{
    if (row == m_hoveredRow && position == m_hovered)
        return;
    // The old row is repainted before m_hoveredRow is overwritten, or its button would stay lit.
    updateRow(m_hoveredRow);
    m_hoveredRow = row;
    m_hovered = position;
    updateRow(row);
    if (position >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void JobRowsView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const QList<JobAction> actions = m_rows->actionsAt(current.row());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!actions.isEmpty()) {
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            // The step starts from the clamped position, so with m_focused at 3 and two actions
            // Left goes from 1 to 0. The ends stop the movement; it does not wrap.
            m_focused = qBound(0, focusedAction() + step, int(actions.size()) - 1);
            updateRow(current);
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (focusedAction() >= 0) {
            trigger(current, actions[focusedAction()]);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        trigger(current, JobAction::cancel);
        event->accept();
        return;
    case Qt::Key_Menu:
        openActionsMenu();
        event->accept();
        return;
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            openActionsMenu();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void JobRowsView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The keyboard's button is drawn in the current row only.
    updateRow(previous);
    updateRow(current);
}

void JobRowsView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex row = indexAt(event->position().toPoint());
    setHovered(row, actionUnder(row, event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

void JobRowsView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex row = indexAt(event->position().toPoint());
    const int position = actionUnder(row, event->position().toPoint());
    if (event->button() != Qt::LeftButton || position < 0) {
        QListView::mousePressEvent(event);
        return;
    }
    setCurrentIndex(row);
    // The arrow keys go on from the button last pressed with the pointer.
    m_focused = position;
    m_pressedRow = row;
    m_pressed = position;
    updateRow(row);
    event->accept();
}

void JobRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed < 0) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // The press is copied and cleared before trigger(), whose signal may run code that comes back
    // to this view. If the job left the list meanwhile, the row is invalid, actionUnder() gives -1
    // and nothing is triggered.
    const QPersistentModelIndex row = m_pressedRow;
    const int pressed = std::exchange(m_pressed, -1);
    m_pressedRow = QPersistentModelIndex();
    updateRow(row);
    // A press let go elsewhere is no click.
    if (indexAt(event->position().toPoint()) == row && actionUnder(row, event->position().toPoint()) == pressed)
        trigger(row, m_rows->actionsAt(row.row()).value(pressed));
    event->accept();
}

void JobRowsView::leaveEvent(QEvent *event)
{
    setHovered(QModelIndex(), -1);
    QListView::leaveEvent(event);
}

QMenu *JobRowsView::actionsMenu(const QModelIndex &row, const QPoint &at)
{
    const QList<JobAction> actions = m_rows->actionsAt(row.row());
    if (actions.isEmpty() || row.data(JobListModel::BusyRole).toBool())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("jobActionsMenu"));
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The list may change while the menu is open: the job is found again.
    const QPersistentModelIndex job(row);
    for (const JobAction action : actions)
        connect(menu->addAction(jobActionName(action) + QStringLiteral(" job")), &QAction::triggered, this,
                [this, job, action] { trigger(job, action); });
    menu->popup(at);
    return menu;
}

QMenu *JobRowsView::openActionsMenu()
{
    const QModelIndex row = currentIndex();
    // One menu at a time (the menu key may also come as a context menu event).
    QMenu *open = findChild<QMenu *>(QStringLiteral("jobActionsMenu"), Qt::FindDirectChildrenOnly);
    // The name and parent set in actionsMenu() make the search work. A closed menu can still be
    // found until its deferred deletion runs, hence the test for visibility.
    if (!row.isValid() || (open && open->isVisible()))
        return nullptr;
    return actionsMenu(row, viewport()->mapToGlobal(visualRect(row).center()));
}

void JobRowsView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Mouse) {
        openActionsMenu();
        event->accept();
        return;
    }
    const QModelIndex row = indexAt(event->pos());
    if (row.isValid()) {
        setCurrentIndex(row);
        actionsMenu(row, event->globalPos());
    }
    event->accept();
}

} // namespace quillmark

#pragma once

#include "platform/printing/print_records.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

namespace quillmark {

namespace ui::neu {
struct Theme;
} // namespace ui::neu

// How a row's action button is drawn: as it rests, under the pointer, held
// down, or with the keyboard's focus.
enum class ActionLook { resting, hovered, pressed, focused };

// Paints a job's row of a JobListModel as a card of the kit's theme in effect
// for the view (white, or dark grey while the page follows a dark theme; texts
// darkened or lightened to read on it): a round avatar with
// the print icon, the title on two lines at most (the last cut with an
// ellipsis), the status chip in its colour and "ID: n", and at the card's
// right, beside the title, the job's action buttons ("Hold" or "Release",
// "Cancel"). A row is as
// tall as its title's lines at the row's width need; each title's width is
// measured once and remembered, so laying out a long list costs little. The
// buttons take the same room in every row, so titles line up.
class JobRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 8; // below each card, between rows

    // What the view says of a row's buttons when painting it; by default each rests.
    using LookOf = std::function<ActionLook(const QModelIndex &row, int position)>;

    explicit JobRowDelegate(QObject *parent = nullptr);
    void setLookOf(LookOf lookOf) { m_lookOf = std::move(lookOf); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As wide as the view's viewport; as tall as rowHeight().
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a row `rowWidth` wide showing `title`, the gap below included.
    int rowHeight(const QString &title, int rowWidth) const;
    // `title` as a row `rowWidth` wide shows it: its lines, the last cut.
    QString shownTitle(const QString &title, int rowWidth) const;

    // The button of `actions[position]` in a row drawn in `rowRect`.
    QRect actionRect(const QRect &rowRect, const QList<JobAction> &actions, int position) const;
    // The position in `actions` of the button at `point`, or -1.
    int actionAt(const QRect &rowRect, const QList<JobAction> &actions, const QPoint &point) const;

private:
    int titleLines(const QString &title, int rowWidth) const;
    int titleWidthIn(int rowWidth) const;
    int buttonWidth(JobAction action) const;
    void paintChip(QPainter *painter, const QRect &chip, const QString &status, const QColor &card) const;
    QRect chipRect(const QPoint &topLeft, const QString &status, int maxWidth) const;
    void paintActions(QPainter *painter, const QRect &rowRect, const QModelIndex &index,
                      const ui::neu::Theme &theme) const;

    QFont m_titleFont;
    QFont m_chipFont;
    QFont m_idFont;
    QFont m_iconFont;
    QFont m_actionFont;
    int m_actionsWidth = 0; // the room kept for the buttons in every row
    LookOf m_lookOf;
    mutable QHash<QString, int> m_titleWidths;
};

} // namespace quillmark

#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

namespace quillmark {

// Paints a job's row of a JobListModel as a white card: a round avatar with
// the print icon, the title on two lines at most (the last cut with an
// ellipsis), the status chip in its colour and "ID: n". A row is as tall as
// its title's lines at the row's width need; each title's width is measured
// once and remembered, so laying out a long list costs little.
class JobRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 8; // below each card, between rows

    explicit JobRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As wide as the view's viewport; as tall as rowHeight().
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a row `rowWidth` wide showing `title`, the gap below included.
    int rowHeight(const QString &title, int rowWidth) const;
    // `title` as a row `rowWidth` wide shows it: its lines, the last cut.
    QString shownTitle(const QString &title, int rowWidth) const;

private:
    int titleLines(const QString &title, int rowWidth) const;
    void paintChip(QPainter *painter, const QRect &chip, const QString &status) const;
    QRect chipRect(const QPoint &topLeft, const QString &status) const;

    QFont m_titleFont;
    QFont m_chipFont;
    QFont m_idFont;
    QFont m_iconFont;
    mutable QHash<QString, int> m_titleWidths;
};

} // namespace quillmark

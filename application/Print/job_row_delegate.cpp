#include "Print/job_row_delegate.h"

#include "Print/JobsList.h"
#include "Print/job_list_model.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/neu_theme.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace quillmark {

namespace {

// The card's insides, as the row's layout had them.
constexpr int kPaddingX = 14;
constexpr int kPaddingY = 12;
constexpr int kAvatar = 40;
constexpr int kAvatarGap = 12; // avatar to texts
constexpr int kTitleGap = 6;   // title to the chip's line
constexpr int kChipGap = 10;   // chip to "ID: n"
constexpr int kChipPaddingX = 9;
constexpr int kChipPaddingY = 3;
constexpr int kCornerRadius = 12;
constexpr int kTitleMaxLines = 2;
constexpr int kMinTitleWidth = 40;
// Titles measured and remembered at most (a few full listings); then the
// memory starts again.
constexpr qsizetype kRememberedTitles = 4000;

// `text` wrapped to `width`, at most `lines` lines, the last cut with an ellipsis.
QString elideToLines(const QString &text, const QFont &font, int width, int lines)
{
    QTextLayout layout(text, font);
    QStringList shown;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (i == lines - 1)
            shown << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        else
            shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

int titleWidthIn(int rowWidth)
{
    return qMax(kMinTitleWidth, rowWidth - 2 * kPaddingX - kAvatar - kAvatarGap);
}

} // namespace

JobRowDelegate::JobRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_titleFont(ui::textFont(14, QFont::Bold)),
      m_chipFont(ui::textFont(11, QFont::Bold)), m_idFont(ui::textFont(12, QFont::Normal)), m_iconFont(ui::iconFont(22))
{
}

int JobRowDelegate::titleLines(const QString &title, int rowWidth) const
{
    auto known = m_titleWidths.constFind(title);
    if (known == m_titleWidths.constEnd()) {
        if (m_titleWidths.size() >= kRememberedTitles)
            m_titleWidths.clear();
        known = m_titleWidths.insert(title, QFontMetrics(m_titleFont).horizontalAdvance(title));
    }
    return *known <= titleWidthIn(rowWidth) ? 1 : kTitleMaxLines;
}

int JobRowDelegate::rowHeight(const QString &title, int rowWidth) const
{
    const QFontMetrics titleMetrics(m_titleFont);
    const int titleHeight = titleMetrics.height() + (titleLines(title, rowWidth) - 1) * titleMetrics.lineSpacing();
    const int chipHeight = QFontMetrics(m_chipFont).height() + 2 * kChipPaddingY;
    const int factsHeight = qMax(chipHeight, QFontMetrics(m_idFont).height());
    return 2 * kPaddingY + qMax(kAvatar, titleHeight + kTitleGap + factsHeight) + kGap;
}

QString JobRowDelegate::shownTitle(const QString &title, int rowWidth) const
{
    const int width = titleWidthIn(rowWidth);
    if (titleLines(title, rowWidth) == 1)
        return title;
    return elideToLines(title, m_titleFont, width, kTitleMaxLines);
}

QSize JobRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, rowHeight(index.data(Qt::DisplayRole).toString(), width)};
}

QRect JobRowDelegate::chipRect(const QPoint &topLeft, const QString &status) const
{
    const QFontMetrics metrics(m_chipFont);
    return {topLeft,
            QSize(metrics.horizontalAdvance(status) + 2 * kChipPaddingX, metrics.height() + 2 * kChipPaddingY)};
}

void JobRowDelegate::paintChip(QPainter *painter, const QRect &chip, const QString &status) const
{
    const QColor colour = JobsList::_statusColor(status);
    const QRectF shape = QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setBrush(ui::withAlpha(colour.rgba(), 0.12));
    painter->setPen(QPen(ui::withAlpha(colour.rgba(), 0.18), 1));
    painter->drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter->setPen(colour);
    painter->setFont(m_chipFont);
    painter->drawText(shape, Qt::AlignCenter, status);
}

void JobRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString status = index.data(JobListModel::StatusTextRole).toString();
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    const QRect content = card.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kCornerRadius, kCornerRadius);
    painter->fillPath(shape, Qt::white);

    const QRect avatar(content.left(), content.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::withAlpha(ui::neu::accent, 0.12));
    painter->drawEllipse(QRectF(avatar));
    painter->setFont(m_iconFont);
    painter->setPen(QColor::fromRgba(ui::neu::accent));
    painter->drawText(avatar, Qt::AlignCenter, ui::icons::text(ui::icons::print));

    const int textLeft = avatar.right() + 1 + kAvatarGap;
    const int textWidth = titleWidthIn(option.rect.width());
    const QFontMetrics titleMetrics(m_titleFont);
    painter->setFont(m_titleFont);
    painter->setPen(QColor::fromRgba(ui::colors::ink));
    int y = content.top();
    for (const QString &line : shownTitle(title, option.rect.width()).split(QLatin1Char('\n'))) {
        painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += titleMetrics.lineSpacing();
    }

    // Below the lines the row's height has room for.
    const int factsTop = content.top() + titleMetrics.height()
        + (titleLines(title, option.rect.width()) - 1) * titleMetrics.lineSpacing() + kTitleGap;
    const QRect chip = chipRect(QPoint(textLeft, factsTop), status);
    paintChip(painter, chip, status);
    painter->setFont(m_idFont);
    painter->setPen(QColor::fromRgba(ui::neu::hint));
    painter->drawText(QRect(chip.right() + 1 + kChipGap, chip.top(), textWidth, chip.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(JobListModel::IdTextRole).toString());
    painter->restore();
}

} // namespace quillmark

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

#include <array>
#include <cmath>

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
constexpr int kActionsGap = 12; // texts to the buttons
constexpr int kButtonGap = 6;
constexpr int kButtonHeight = 24; // no taller than the title's line: the facts below pass under the buttons
constexpr int kButtonPaddingX = 12;
constexpr int kFocusWidth = 2;
// The buttons a row may show at most: the room every row keeps for them.
constexpr std::array<std::array<JobAction, 2>, 2> kWidestActions{
    {{JobAction::hold, JobAction::cancel}, {JobAction::release, JobAction::cancel}}};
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

// The relative luminance of a colour, as the contrast of texts is judged.
double luminance(const QColor &colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// A colour made darker on a light card, lighter on a dark one, until its text
// reads there (a contrast of 4.5 at least): the light amber of a waiting
// job's long status would not on white, the navy of an action not on dark grey.
QColor readableOn(QColor colour, const QColor &card)
{
    const double ground = luminance(card);
    const bool darkCard = ground < 0.18;
    auto contrast = [ground](const QColor &text) {
        const double shade = luminance(text);
        return (std::max(shade, ground) + 0.05) / (std::min(shade, ground) + 0.05);
    };
    for (int step = 0; step < 12 && contrast(colour) < 4.5; ++step)
        colour = darkCard ? colour.lighter(115) : colour.darker(115);
    return colour;
}

// A cancel is drawn in red: it cannot be taken back.
QColor actionColour(JobAction action, const ui::neu::Theme &theme)
{
    return action == JobAction::cancel ? QColor::fromRgba(ui::colors::statusRed) : theme.accent;
}

} // namespace

JobRowDelegate::JobRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_titleFont(ui::textFont(14, QFont::Bold)),
      m_chipFont(ui::textFont(11, QFont::Bold)), m_idFont(ui::textFont(12, QFont::Normal)),
      m_iconFont(ui::iconFont(22)), m_actionFont(ui::textFont(12, QFont::Bold))
{
    for (const auto &actions : kWidestActions) {
        int width = 0;
        for (const JobAction action : actions)
            width += buttonWidth(action) + (width > 0 ? kButtonGap : 0);
        m_actionsWidth = qMax(m_actionsWidth, width);
    }
}

int JobRowDelegate::titleWidthIn(int rowWidth) const
{
    return qMax(kMinTitleWidth, rowWidth - 2 * kPaddingX - kAvatar - kAvatarGap - kActionsGap - m_actionsWidth);
}

int JobRowDelegate::buttonWidth(JobAction action) const
{
    return QFontMetrics(m_actionFont).horizontalAdvance(jobActionName(action)) + 2 * kButtonPaddingX;
}

QRect JobRowDelegate::actionRect(const QRect &rowRect, const QList<JobAction> &actions, int position) const
{
    const QRect card = rowRect.adjusted(0, 0, 0, -kGap);
    // Right-aligned beside the title's first line: the last button at the
    // card's inner edge.
    int right = card.right() - kPaddingX;
    for (int i = int(actions.size()) - 1; i > position; --i)
        right -= buttonWidth(actions[i]) + kButtonGap;
    const int width = buttonWidth(actions[position]);
    return {right - width + 1, card.top() + kPaddingY - 2, width, kButtonHeight};
}

int JobRowDelegate::actionAt(const QRect &rowRect, const QList<JobAction> &actions, const QPoint &point) const
{
    for (int position = 0; position < actions.size(); ++position)
        if (actionRect(rowRect, actions, position).contains(point))
            return position;
    return -1;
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

QRect JobRowDelegate::chipRect(const QPoint &topLeft, const QString &status, int maxWidth) const
{
    const QFontMetrics metrics(m_chipFont);
    const int width = qMin(metrics.horizontalAdvance(status) + 2 * kChipPaddingX, maxWidth);
    return {topLeft, QSize(width, metrics.height() + 2 * kChipPaddingY)};
}

void JobRowDelegate::paintChip(QPainter *painter, const QRect &chip, const QString &status, const QColor &card) const
{
    const QColor colour = JobsList::_statusColor(status);
    const QRectF shape = QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setBrush(ui::withAlpha(colour.rgba(), 0.12));
    painter->setPen(QPen(ui::withAlpha(colour.rgba(), 0.18), 1));
    painter->drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter->setPen(readableOn(colour, card));
    painter->setFont(m_chipFont);
    // A chip cut to the room there is cuts its text too.
    const QFontMetrics metrics(m_chipFont);
    const int room = chip.width() - 2 * kChipPaddingX;
    painter->drawText(shape, Qt::AlignCenter,
                      metrics.horizontalAdvance(status) > room ? metrics.elidedText(status, Qt::ElideRight, room)
                                                               : status);
}

void JobRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString status = index.data(JobListModel::StatusTextRole).toString();
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    const QRect content = card.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);

    // The rows are cards of the kit's theme in effect on the page.
    const ui::neu::Theme &theme = ui::neu::themeOf(option.widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kCornerRadius, kCornerRadius);
    painter->fillPath(shape, theme.surface);

    const QRect avatar(content.left(), content.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::withAlpha(theme.accent.rgba(), 0.12));
    painter->drawEllipse(QRectF(avatar));
    painter->setFont(m_iconFont);
    painter->setPen(theme.accent);
    painter->drawText(avatar, Qt::AlignCenter, ui::icons::text(ui::icons::print));

    const int textLeft = avatar.right() + 1 + kAvatarGap;
    const int textWidth = titleWidthIn(option.rect.width());
    const QFontMetrics titleMetrics(m_titleFont);
    painter->setFont(m_titleFont);
    painter->setPen(theme.text);
    int y = content.top();
    for (const QString &line : shownTitle(title, option.rect.width()).split(QLatin1Char('\n'))) {
        painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += titleMetrics.lineSpacing();
    }

    // Below the lines the row's height has room for.
    const int factsTop = content.top() + titleMetrics.height()
        + (titleLines(title, option.rect.width()) - 1) * titleMetrics.lineSpacing() + kTitleGap;
    // Below the buttons the chip and "ID: n" have the card's width; a chip
    // too long for it is cut, the number never.
    const QString idText = index.data(JobListModel::IdTextRole).toString();
    const int idWidth = QFontMetrics(m_idFont).horizontalAdvance(idText);
    const int factsWidth = content.right() + 1 - textLeft;
    const QRect chip = chipRect(QPoint(textLeft, factsTop), status, qMax(0, factsWidth - kChipGap - idWidth));
    paintChip(painter, chip, status, theme.surface);
    painter->setFont(m_idFont);
    painter->setPen(QColor::fromRgba(ui::neu::hint));
    painter->drawText(QRect(chip.right() + 1 + kChipGap, chip.top(), idWidth + 1, chip.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, idText);
    paintActions(painter, option.rect, index, theme);
    // The keyboard's row: outlined, so the user sees which job the keys act on.
    if (option.state & QStyle::State_HasFocus) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor::fromRgba(ui::colors::gradientBlue), kFocusWidth));
        const QRectF ring = QRectF(card).adjusted(1, 1, -1, -1);
        painter->drawRoundedRect(ring, kCornerRadius - 1, kCornerRadius - 1);
    }
    painter->restore();
}

void JobRowDelegate::paintActions(QPainter *painter, const QRect &rowRect, const QModelIndex &index,
                                  const ui::neu::Theme &theme) const
{
    const QList<JobAction> actions = index.data(JobListModel::ActionsRole).value<QList<JobAction>>();
    const bool busy = index.data(JobListModel::BusyRole).toBool();
    painter->setFont(m_actionFont);
    for (int position = 0; position < actions.size(); ++position) {
        const QRectF button = QRectF(actionRect(rowRect, actions, position)).adjusted(0.5, 0.5, -0.5, -0.5);
        const ActionLook look = busy || !m_lookOf ? ActionLook::resting : m_lookOf(index, position);
        // Greyed out while an action on the job is under way.
        const QRgb colour = busy ? ui::neu::hint : actionColour(actions[position], theme).rgba();
        const qreal fill = look == ActionLook::pressed ? 0.18 : look == ActionLook::resting ? 0.0 : 0.08;
        painter->setBrush(fill > 0 ? QBrush(ui::withAlpha(colour, fill)) : QBrush(theme.surface));
        painter->setPen(QPen(ui::withAlpha(colour, 0.45), 1));
        painter->drawRoundedRect(button, button.height() / 2, button.height() / 2);
        if (look == ActionLook::focused) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(QColor::fromRgba(ui::colors::gradientBlue), kFocusWidth));
            const QRectF ring = button.adjusted(-2, -2, 2, 2);
            painter->drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        }
        painter->setPen(readableOn(QColor::fromRgba(colour), theme.surface));
        painter->drawText(button, Qt::AlignCenter, jobActionName(actions[position]));
    }
}

} // namespace quillmark

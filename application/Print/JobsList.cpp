#include "Print/JobsList.h"

#include "Print/PrintingWidget.h"
#include "Print/job_list_model.h"
#include "Print/job_row_delegate.h"
#include "Print/job_rows_view.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/neu_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr QRgb kGrey = 0xFFA7A9A8;
constexpr QRgb kGreyBlue = 0xFFA8B0B8;
constexpr QRgb kGreen = 0xFF118B50;
constexpr QRgb kAmber = 0xFFD8B500;
constexpr QRgb kNoteColour = 0xFFF4F4F4; // on the page's navy, as its other labels

// The empty queue's sign: its glyph on a round tile, both in the accent of
// the kit's theme in effect (painted, so they follow it as it changes).
class EmptyQueueSign : public QWidget {
public:
    explicit EmptyQueueSign(QWidget *parent) : QWidget(parent) { setFixedSize(56, 56); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor accent = ui::neu::themeOf(this).accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withAlpha(accent.rgba(), 30.0 / 255));
        painter.drawEllipse(QRectF(rect()));
        painter.setFont(ui::iconFont(30));
        painter.setPen(accent);
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(ui::icons::doneAll));
    }
};

QWidget *emptyQueueCard(QWidget *parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *icon = new EmptyQueueSign(content);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *title = ui::kitLabel(QStringLiteral("No Active Jobs"), 18, QFont::Bold, ui::KitText::accent, content);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *line =
        ui::kitLabel(QStringLiteral("Your print queue is empty"), 14, QFont::Normal, ui::KitText::caption, content);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    auto *card = new NeuCard(content, nullptr, 28, parent);
    card->setObjectName(QStringLiteral("emptyQueueCard"));
    card->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return card;
}

} // namespace

QColor JobsList::_statusColor(const QString &statusText)
{
    const QString text = statusText.toLower();
    auto contains = [&text](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char *word) { return text.contains(QLatin1String(word)); });
    };
    if (contains({"error", "aborted"}))
        return QColor::fromRgba(kGrey);
    if (contains({"cancel", "canceled"}))
        return QColor::fromRgba(kGreyBlue);
    if (contains({"printed", "completed", "done"}))
        return QColor::fromRgba(kGreen);
    if (contains({"printing", "queued", "spooling"}))
        return QColor::fromRgba(ui::neu::accent);
    return QColor::fromRgba(kAmber);
}

JobsList::JobsList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jobsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    m_spinner = new ui::Spinner(36, Qt::white, this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = emptyQueueCard(this);
    column->addWidget(m_empty, 0, Qt::AlignHCenter);

    m_shownNote = ui::plainLabel(QString(), 13, QFont::Normal, QColor::fromRgba(kNoteColour), this);
    m_shownNote->setObjectName(QStringLiteral("jobsShownNote"));
    m_shownNote->setContentsMargins(2, 0, 0, 8);
    column->addWidget(m_shownNote);

    m_rows = new JobListModel(this);
    m_rowLook = new JobRowDelegate(this);
    m_list = new JobRowsView(m_rows, m_rowLook, this);
    m_list->setObjectName(QStringLiteral("jobRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setResizeMode(QListView::Adjust); // rows follow the width: a title's lines depend on it
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &JobRowsView::actionTriggered, this, &JobsList::actionRequested);
    // The rows paint in the theme of the moment: a new theme repaints them.
    ui::neu::followKitTheme(m_list, [this] { m_list->viewport()->update(); });
    // A new title may take another number of lines: that row is measured again.
    connect(m_rows, &JobListModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                for (int row = first.row(); row <= last.row(); ++row)
                    Q_EMIT m_rowLook->sizeHintChanged(m_rows->index(row));
            });
    column->addWidget(m_list);
    column->addStretch(1);
    showState();
}

void JobsList::setState(bool isLoading, const QList<PrintJob> &jobs, qsizetype total)
{
    m_loading = isLoading;
    m_jobs = jobs;
    m_total = qMax(total, jobs.size());
    // The list comes every 2 s whether anyone looks or not: a hidden list
    // does no row work until it is shown.
    if (isVisible())
        showState();
    else
        m_behind = true;
}

void JobsList::showState()
{
    m_behind = false;
    const bool listed = !m_loading && !m_jobs.isEmpty();
    m_spinner->setVisible(m_loading);
    m_empty->setVisible(!m_loading && m_jobs.isEmpty());
    m_rows->setJobs(m_jobs);
    m_list->setVisible(listed);
    const QString shown = jobsShownText(m_jobs.size(), m_total);
    m_shownNote->setText(shown);
    m_shownNote->setVisible(listed && !shown.isEmpty());
    limitListHeight();
}

QString JobsList::shownTitle(int row) const
{
    return m_rowLook->shownTitle(m_rows->index(row).data(Qt::DisplayRole).toString(), m_list->viewport()->width());
}

// As tall as its rows (the list spans this widget: the rows' width is ours),
// up to half the window, and no taller than the room the page leaves it
// (with a paused printer's banner above it, say), though at least a row tall.
void JobsList::limitListHeight()
{
    const int limit = qMax(80, window()->height() / 2);
    int content = 0;
    int firstRow = 0;
    for (int row = 0; row < m_rows->rowCount() && content < limit; ++row) {
        content += m_rowLook->rowHeight(m_rows->index(row).data(Qt::DisplayRole).toString(), width());
        if (row == 0)
            firstRow = content;
    }
    const int least = qMin(firstRow, limit);
    // The minimum never above the maximum, on the way either.
    m_list->setMinimumHeight(qMin(m_list->minimumHeight(), least));
    m_list->setWantedHeight(qMin(content, limit));
    m_list->setMinimumHeight(least);
}

void JobsList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    limitListHeight();
}

void JobsList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_behind)
        showState();
    else
        limitListHeight();
}

} // namespace quillmark

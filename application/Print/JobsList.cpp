#include "Print/JobsList.h"

#include "Print/PrintingWidget.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr QRgb kGrey = 0xFFA7A9A8;
constexpr QRgb kGreyBlue = 0xFFA8B0B8;
// Secondary text on a white card, dark enough to read (the grey-blue of the
// chips is too light for a sentence).
constexpr QRgb kCaptionGrey = 0xFF66707A;
constexpr QRgb kGreen = 0xFF118B50;
constexpr QRgb kAmber = 0xFFD8B500;
constexpr int kTitleLines = 2;

// Control characters of an outside name shown as spaces, so a title cannot
// break the row's layout.
QString printable(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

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

QColor tinted(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// The status text in its colour, on a 12 % tint with an 18 % border.
class StatusChip : public QWidget {
public:
    StatusChip(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("statusChip"));
        setFont(ui::textFont(11, QFont::Bold));
        m_colour = JobsList::_statusColor(text);
        setFixedSize(QFontMetrics(font()).horizontalAdvance(text) + 18, QFontMetrics(font()).height() + 6);
        setAccessibleName(text);
    }
    QString text() const { return m_text; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(tinted(m_colour, 0.12));
        painter.setPen(QPen(tinted(m_colour, 0.18), 1));
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.setPen(m_colour);
        painter.drawText(chip, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
};

// A round avatar with the print icon.
class PrintAvatar : public QWidget {
public:
    explicit PrintAvatar(QWidget *parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tinted(QColor::fromRgba(ui::neu::accent), 0.12));
        painter.drawEllipse(QRectF(rect()));
        painter.setFont(ui::iconFont(22));
        painter.setPen(QColor::fromRgba(ui::neu::accent));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(ui::icons::print));
    }
};

// One job: avatar, title (two lines at most), status chip and "ID: n".
class JobRow : public QWidget {
public:
    JobRow(const PrintJob &job, QWidget *parent) : QWidget(parent), m_title(printable(job.title))
    {
        setObjectName(QStringLiteral("jobRow"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(new PrintAvatar(this), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(6);
        m_titleLabel = ui::plainLabel(m_title, 14, QFont::Bold, QColor::fromRgba(ui::colors::ink), this);
        m_titleLabel->setObjectName(QStringLiteral("jobTitle"));
        m_titleLabel->setMinimumWidth(40);
        m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(m_titleLabel);
        auto *facts = new QHBoxLayout;
        facts->setSpacing(10);
        facts->addWidget(new StatusChip(job.statusText(), this));
        QLabel *id =
            ui::plainLabel(QStringLiteral("ID: %1").arg(job.id), 12, QFont::Normal, QColor::fromRgba(kGreyBlue), this);
        id->setObjectName(QStringLiteral("jobId"));
        facts->addWidget(id);
        facts->addStretch(1);
        texts->addLayout(facts);
        row->addLayout(texts, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_titleLabel->setText(
            elideToLines(m_title, m_titleLabel->font(), qMax(40, m_titleLabel->width()), kTitleLines));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, Qt::white);
    }

private:
    QString m_title;
    QLabel *m_titleLabel;
};

QWidget *emptyQueueCard(QWidget *parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *icon = new QLabel(ui::icons::text(ui::icons::doneAll), content);
    icon->setFont(ui::iconFont(30));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(56, 56);
    icon->setStyleSheet(
        QStringLiteral("QLabel { color: #1A3C6B; background: rgba(26, 60, 107, 30); border-radius: 28px; }"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *title =
        ui::plainLabel(QStringLiteral("No Active Jobs"), 18, QFont::Bold, QColor::fromRgba(ui::neu::accent), content);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *line = ui::plainLabel(QStringLiteral("Your print queue is empty"), 14, QFont::Normal,
                                  QColor::fromRgba(kCaptionGrey), content);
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

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("jobRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_rowsHolder = new QWidget;
    m_rowsHolder->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_rowsHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    m_list->setWidget(m_rowsHolder);
    // A row's height settles once it knows its width (a long title takes two
    // lines): the list follows its rows' heights.
    m_rowsHolder->installEventFilter(this);
    column->addWidget(m_list);
    column->addStretch(1);
    setState(false, {});
}

QList<QWidget *> JobsList::rows() const
{
    return m_rowsHolder->findChildren<QWidget *>(QStringLiteral("jobRow"), Qt::FindDirectChildrenOnly);
}

void JobsList::setState(bool isLoading, const QList<PrintJob> &jobs)
{
    const bool jobsChanged = jobs != m_jobs || rows().size() != jobs.size();
    m_loading = isLoading;
    m_jobs = jobs;
    m_spinner->setVisible(isLoading);
    m_empty->setVisible(!isLoading && jobs.isEmpty());
    m_list->setVisible(!isLoading && !jobs.isEmpty());
    if (jobsChanged) // the list comes every 2 s, mostly unchanged: keep the rows then
        rebuildRows();
}

void JobsList::rebuildRows()
{
    for (QWidget *row : rows())
        delete row;
    while (QLayoutItem *item = m_rows->takeAt(0))
        delete item;
    for (const PrintJob &job : std::as_const(m_jobs)) {
        auto *row = new JobRow(job, m_rowsHolder);
        row->show(); // at once, so the list's height below counts it
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    limitListHeight();
}

void JobsList::limitListHeight()
{
    const int content = m_rowsHolder->sizeHint().height();
    const int limit = qMax(80, window()->height() / 2);
    m_list->setFixedHeight(qMin(content, limit));
}

bool JobsList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rowsHolder && event->type() == QEvent::LayoutRequest)
        limitListHeight();
    return QWidget::eventFilter(watched, event);
}

void JobsList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    limitListHeight();
}

void JobsList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    limitListHeight();
}

} // namespace quillmark

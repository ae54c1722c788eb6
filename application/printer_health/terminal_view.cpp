/*
 * Shows the tail of a log in a terminal-like frame and briefly highlights the lines that are new.
 * setLines compares the new lines with the ones held, notes the new rows and has render rebuild
 * the list; a timer later clears the highlight and renders again. The highlighted rows are indexes
 * into the held lines, so both must change together before a render. The constructor's own call to
 * setLines sets the starting content and highlights nothing.
 */
#include "printer_health/terminal_view.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillmark {

QColor TerminalView::lineColour(const QString &line)
{
    const QString lower = line.toLower();
    // The error words are tested before "warn", so "Warning: retry failed" gets the error colour.
    if (lower.contains(QLatin1String("error")) || lower.contains(QLatin1String("failed"))
        || lower.contains(QLatin1String("exception")))
        return QColor::fromRgba(0xFFFF8A80);
    if (lower.contains(QLatin1String("warn")))
        return QColor::fromRgba(0xFFFFD180);
    return QColor::fromRgba(0xFF9EFF9E);
}

TerminalView::TerminalView(const QStringList &lines, int height, const std::optional<QString> &queueText,
                           QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("terminal"));
    setFixedHeight(height);
    // Selecting by object name keeps the background and rounded corners on this frame and off the
    // widgets inside it.
    setStyleSheet(QStringLiteral("#terminal { background: #15191F; border-radius: 10px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(4);

    auto *titleBar = new QHBoxLayout;
    titleBar->setSpacing(6);
    for (QRgb light : {0xFFFF5F56u, 0xFFFFBD2Eu, 0xFF27C93Fu}) {
        auto *dot = new QLabel(QStringLiteral("\u25CF"), this);
        ui::setTextColour(dot, QColor::fromRgba(light));
        titleBar->addWidget(dot);
    }
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    auto *title = new QLabel(QStringLiteral("Logs"), this);
    title->setFont(mono);
    title->setStyleSheet(QStringLiteral("color: #C9D1D9;"));
    titleBar->addWidget(title);
    titleBar->addStretch(1);
    if (queueText) {
        auto *queue = new QLabel(QStringLiteral("Queued print: ") + *queueText, this);
        queue->setObjectName(QStringLiteral("queueText"));
        queue->setFont(mono);
        queue->setStyleSheet(QStringLiteral("color: #C9D1D9;"));
        titleBar->addWidget(queue);
    }
    column->addLayout(titleBar);

    m_list = new QListWidget(this);
    m_list->setFont(mono);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->setTextElideMode(Qt::ElideRight);
    column->addWidget(m_list, 1);

    // Runs once per start, and a restart while it is pending puts the clearing off.
    m_clearHighlight.setSingleShot(true);
    connect(&m_clearHighlight, &QTimer::timeout, this, [this] {
        m_highlighted.clear();
        render();
    });
    // Comes last because it fills m_list, which must exist by then.
    setLines(lines);
}

void TerminalView::setLines(const QStringList &lines)
{
    // The lines new since the last update: those after the longest run of the
    // old lines' end that the new lines start with (the view shows the last
    // lines of a growing log, so old lines also leave at its top).
    qsizetype kept = qMin(m_lines.size(), lines.size());
    // With old lines A B C and new lines B C D, three kept lines do not match but two do (B C), so
    // only D, row 2, is new. With no overlap `kept` falls to 0 and every line counts as new.
    while (kept > 0 && m_lines.mid(m_lines.size() - kept) != lines.mid(0, kept))
        --kept;
    const bool first = !m_updated; // what the view opens with is not news
    m_updated = true;
    // Highlights from the previous update go even if nothing new came, as their row numbers belong
    // to the old lines.
    m_highlighted.clear();
    if (!first) {
        for (qsizetype i = kept; i < lines.size(); ++i)
            m_highlighted << int(i);
        if (!m_highlighted.isEmpty())
            m_clearHighlight.start(m_highlightDurationMs); // a new update restarts the delay
    }
    m_lines = lines;
    render();
    // Scrolls from the event loop, after the caller is done: during construction the list does not
    // have its final size yet. The guarded pointer covers a list deleted in between.
    QTimer::singleShot(0, m_list, [list = QPointer<QListWidget>(m_list)] {
        if (list)
            list->scrollToBottom();
    });
}

void TerminalView::render()
{
    m_list->clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 %2").arg(i + 1, 3).arg(m_lines[i]), m_list);
        item->setForeground(lineColour(m_lines[i]));
        item->setToolTip(m_lines[i]);
        if (m_highlighted.contains(i))
            item->setBackground(QColor(0x9E, 0xFF, 0x9E, 40));
    }
}

QStringList TerminalView::displayedLines() const
{
    // Read back from the list rather than from m_lines, so each text includes its line number.
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}

QList<int> TerminalView::highlightedRows() const
{
    return m_highlighted;
}

} // namespace quillmark

/*
 * Condenses a burst of printer events into one notification. add() files an event under its
 * printer, keeps the printer's own lines apart from its job lines, skips repeated lines and counts
 * what exceeds the limits. notification() reads this state without changing it: a single printer
 * gets its lines in full, several get one line each under a title with their number. What the
 * limits cut off appears as a count at the end.
 */
#include "monitoring/notification_burst.h"

namespace quillmark {

namespace {

constexpr int kMaxTextLength = 300;

bool isProblem(const PrinterEvent &event)
{
    return event.kind == PrinterEvent::Kind::Problem || event.kind == PrinterEvent::Kind::Stopped
        || event.kind == PrinterEvent::Kind::JobAborted;
}

// Warnings change the title of a summary but do not make the notification urgent; that takes a
// problem.
bool needsAttention(const PrinterEvent &event)
{
    return isProblem(event) || event.kind == PrinterEvent::Kind::Warning;
}

// Outside text as one bounded line: control characters become spaces.
QString plainLine(const QString &text)
{
    // Cut first, then replaced one for one, so the limit holds. Line breaks must go because the
    // body joins its lines with them.
    QString line = text.left(kMaxTextLength);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    return line;
}

// One event in words: the friendly text, a job's with the job's name.
QString eventLine(const PrinterEvent &event)
{
    // The two-argument arg() fills both places in one pass, so a job name containing "%2" stays as
    // it is.
    return event.isJob() ? QStringLiteral("Job \u201c%1\u201d: %2").arg(plainLine(event.jobName), plainLine(event.text))
                         : plainLine(event.text);
}

QString andMore(int count)
{
    return QStringLiteral("and %1 more").arg(count);
}

} // namespace

void NotificationBurst::add(const PrinterEvent &event)
{
    ++m_events;
    auto found = m_index.constFind(event.printer);
    if (found == m_index.constEnd()) {
        // Past the limit a new printer's events are just counted, while printers already listed
        // still take theirs.
        if (m_printers.size() >= kMaxPrinters) {
            ++m_uncounted;
            return;
        }
        // The index is the position the printer is about to get, so the size must be read before
        // the append.
        found = m_index.insert(event.printer, m_printers.size());
        m_printers.append(Printer{event.printer, {}, {}, 0, false, false});
    }
    Printer &printer = m_printers[*found];
    // Updated before the check for repeats, so an event whose line is already there can still
    // raise these flags.
    printer.urgent = printer.urgent || isProblem(event);
    printer.needsAttention = printer.needsAttention || needsAttention(event);
    QStringList &lines = event.isJob() ? printer.jobLines : printer.ownLines;
    const QString line = eventLine(event);
    if (lines.contains(line))
        return;
    // The limit applies to own lines and job lines separately; lines() cuts the two together down
    // to it.
    if (lines.size() < kMaxLines)
        lines << line;
    else
        ++printer.hidden;
}

QStringList NotificationBurst::Printer::lines() const
{
    // Own lines come first, and job lines fill the room that is left.
    return (ownLines + jobLines).mid(0, kMaxLines);
}

int NotificationBurst::Printer::more() const
{
    // Adds the lines dropped in add() to those cut by lines(). Were the limit 3, then 2 own lines,
    // 3 job lines and 1 hidden would give 1 + 5 - 3 = 3.
    return hidden + int(ownLines.size() + jobLines.size() - lines().size());
}

DesktopNotification NotificationBurst::notification() const
{
    if (m_printers.isEmpty())
        return {};
    return m_printers.size() == 1 && m_uncounted == 0 ? onePrinter(m_printers.first()) : severalPrinters();
}

DesktopNotification NotificationBurst::onePrinter(const Printer &printer) const
{
    QStringList lines = printer.lines();
    if (printer.more() > 0)
        lines << andMore(printer.more());
    // With job lines alone, the notification leads to the queue. The printer's name is passed on
    // unaltered for the action, and just the title is cleaned up.
    const bool onlyJobs = printer.ownLines.isEmpty();
    return DesktopNotification{
        plainLine(printer.name), lines.join(QLatin1Char('\n')), onlyJobs, printer.name, printer.urgent, onlyJobs};
}

DesktopNotification NotificationBurst::severalPrinters() const
{
    QStringList lines;
    bool urgent = false;
    bool attention = false;
    bool onlyJobs = true;
    for (const Printer &printer : m_printers) {
        urgent = urgent || printer.urgent;
        attention = attention || printer.needsAttention;
        onlyJobs = onlyJobs && printer.ownLines.isEmpty();
        // No break here: the flags above must still take in the remaining printers.
        if (lines.size() == kMaxLines)
            continue;
        const QStringList own = printer.lines();
        QString line = plainLine(printer.name) + QStringLiteral(": ") + own.first();
        // With 3 lines and 1 more beyond them, one line is shown and 3 - 1 + 1 = 3 are announced.
        if (const int more = int(own.size()) - 1 + printer.more(); more > 0)
            line += QStringLiteral(" (") + andMore(more) + QLatin1Char(')');
        lines << line;
    }
    // Must come before the line about further events, while lines.size() still equals the number
    // of printers listed.
    if (m_printers.size() > lines.size())
        lines << andMore(int(m_printers.size() - lines.size())) + QStringLiteral(" printers");
    if (m_uncounted > 0)
        lines << QStringLiteral("and %1 more events").arg(m_uncounted);
    const QString title =
        attention ? QStringLiteral("%1 printers need attention") : QStringLiteral("Updates from %1 printers");
    return DesktopNotification{
        title.arg(m_printers.size()), lines.join(QLatin1Char('\n')), false, {}, urgent, onlyJobs};
}

} // namespace quillmark

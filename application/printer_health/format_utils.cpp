/*
 * Turns an ISO date-time text into a short local time for display, with fallbacks for null and for
 * text that does not parse.
 */
#include "printer_health/format_utils.h"

#include "base/record.h"

#include <QDateTime>

namespace quillmark {

QString formatTimestamp(const QVariant &value)
{
    if (isNull(value))
        return QStringLiteral("\u2014");
    QString text = value.toString();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return text;
    // A fixed table keeps the month names English under every system locale; month() counts from
    // 1, so March (3) reads index 2.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = time.toLocalTime();
    return QStringLiteral("%1 %2, %3 %4")
        .arg(QString::fromLatin1(months[local.date().month() - 1]))
        .arg(local.date().day(), 2, 10, QLatin1Char('0'))
        .arg(local.date().year())
        .arg(local.time().toString(QStringLiteral("HH:mm:ss")));
}

} // namespace quillmark

#pragma once

// The printer events that came close together, as the one desktop
// notification the user sees for them: one printer's events under its name
// (a single event in its own words), several printers' as one summary
// ("3 printers need attention"). A burst of a hundred events is one pop-up,
// not a hundred. Pure logic.

#include "monitoring/printer_events.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

namespace quillmark {

// One pop-up as the notification service is asked to show it.
struct DesktopNotification {
    QString title;
    QString body;           // plain text: escaped where the service reads markup
    bool openQueue = false; // the action opens the printer's queue, else its health check
    QString printer;        // the printer the action opens; empty for several printers
    bool urgent = false;
    bool onlyJobs = false; // every event was a job's end
    bool operator==(const DesktopNotification &) const = default;
};

class NotificationBurst {
public:
    // Lines in one notification's body before "and N more".
    static constexpr int kMaxLines = 5;
    // Printers it keeps apart; the events of more are only counted.
    static constexpr qsizetype kMaxPrinters = 5000;

    void add(const PrinterEvent &event);
    bool isEmpty() const { return m_events == 0; }
    int events() const { return m_events; }
    // The one notification for the whole burst (none when it is empty).
    DesktopNotification notification() const;

private:
    struct Printer {
        QString name;
        // Its events' lines, each once, at most kMaxLines of each kind: the
        // printer's own (what needs attention) come before its jobs'.
        QStringList ownLines;
        QStringList jobLines;
        int hidden = 0;              // events whose line did not fit
        bool urgent = false;         // a problem, a stop, a failed job
        bool needsAttention = false; // those, or a warning
        QStringList lines() const;
        int more() const; // events beyond lines()
    };
    DesktopNotification onePrinter(const Printer &printer) const;
    DesktopNotification severalPrinters() const;

    QList<Printer> m_printers; // in the order they first came
    QHash<QString, qsizetype> m_index;
    int m_events = 0;
    int m_uncounted = 0; // events of printers beyond kMaxPrinters
};

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::DesktopNotification)

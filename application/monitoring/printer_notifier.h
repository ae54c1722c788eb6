#pragma once

#include "monitoring/notification_queue.h"
#include "monitoring/printer_events.h"

#include <QObject>
#include <QString>

#include <memory>

namespace quillmark {

// Printer events shown to the user outside the program, and the action the
// user chose on one.
class PrinterNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString kCheckPrinter = QStringLiteral("check-printer");
    static inline const QString kOpenQueue = QStringLiteral("open-queue");

    using QObject::QObject;
    virtual void notify(const PrinterEvent &event) = 0;

Q_SIGNALS:
    // The user chose `action` (kCheckPrinter or kOpenQueue) on a notification.
    void actionInvoked(const QString &action, const QString &printer);
};

// The desktop's notifier (desktop_notifier.h), from the module Qt DBus lives
// in (libquillmark_notifications, beside the core library), loaded with the
// first event: until then the program has not loaded Qt DBus. When the module
// cannot be loaded, the notifier says so once in the log and shows nothing.
std::unique_ptr<PrinterNotifier> makeDesktopNotifier(NotificationTimings timings = {});

} // namespace quillmark

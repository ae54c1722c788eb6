#pragma once

// The printer listener of a user session: one per session (a lock file in the
// session's runtime folder), whether it runs inside Quillmark or as
// `quillmark-cli watch --notify`, started at login when the user chose so (an
// XDG autostart entry).

#include "monitoring/printer_event_source.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QSettings;

namespace quillmark {

class PrinterNotifier;

// The session's listener lock, or none when another listener holds it. A lock
// whose process has gone is taken over. `folder` defaults to the session's
// runtime folder.
std::unique_ptr<QLockFile> takeListenerLock(const QString &folder = {});

// The listener inside Quillmark: events as notifications whose actions ask
// the window to open a page. Starts only when no other listener runs.
class SessionListener : public QObject {
    Q_OBJECT
public:
    // `backends` makes the print system's event subscriptions (on the
    // listener's worker thread).
    explicit SessionListener(PrinterEventSource::BackendFactory backends, QObject *parent = nullptr);
    ~SessionListener() override;
    // False when another listener already runs in this session.
    bool start();

Q_SIGNALS:
    void openPrinterHealth(const QString &printer);
    void openPrintQueue(const QString &printer);
    // Whether it listens now (subscribed and reading).
    void listeningChanged(bool listening);
    // A printer or a job changed, or changes went untold (the states are read again).
    void printersChanged();

private:
    PrinterEventSource::BackendFactory m_backends;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<PrinterEventSource> m_source;
    std::unique_ptr<PrinterNotifier> m_notifier;
};

// Starting the listener at login: the choice, kept in the preferences under
// monitoring/start_at_login, and the autostart entry that carries it out.
namespace listener_autostart {
inline const QString kSettingsKey = QStringLiteral("monitoring/start_at_login");
inline const QString kEntryName = QStringLiteral("app.quillmark.Listener.desktop");

// `dir` defaults to the user's autostart folder ($XDG_CONFIG_HOME/autostart).
QString entryPath(const QString &dir = {});
// The entry that runs `program watch --notify` (no window).
QString entryText(const QString &program);
bool isEnabled(const QSettings &settings);
// Keeps the choice and writes or removes the entry; false (with `error`) when
// the entry could not be written.
bool setEnabled(QSettings &settings, bool on, const QString &program, QString &error, const QString &dir = {});
} // namespace listener_autostart

} // namespace quillmark

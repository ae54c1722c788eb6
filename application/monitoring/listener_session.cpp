/*
 * Keeps printer listening to one listener per session and manages its start at login. start()
 * first takes a lock file, then builds the notifier and the event source and joins them: events go
 * to the notifier, and its actions come back as signals for the window. The lock is held for as
 * long as the SessionListener lives. The autostart functions work apart from that object: they
 * write or remove a desktop entry and record the choice in the settings.
 */
#include "monitoring/listener_session.h"

#include "base/logging.h"
#include "monitoring/printer_event_source.h"
#include "monitoring/printer_notifier.h"
#include "platform/events/subscription_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace quillmark {

// Null covers whatever kept the lock from being obtained, including a folder that cannot be
// written. The lock lasts as long as the returned object, so the caller has to keep it.
std::unique_ptr<QLockFile> takeListenerLock(const QString &folder)
{
    QString where = folder;
    // Processes exclude each other just when they arrive at the same folder, so this fallback
    // order must be the same for all listeners.
    if (where.isEmpty())
        where = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (where.isEmpty())
        where = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(where + QStringLiteral("/quillmark-listener.lock"));
    lock->setStaleLockTime(0); // never stale by age: a listener runs for days
    // Zero means no waiting: a lock that is held elsewhere is reported at once.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

SessionListener::SessionListener(PrinterEventSource::BackendFactory backends, QObject *parent)
    : QObject(parent), m_backends(std::move(backends))
{
}

// Members go in reverse order: the notifier, the source, then the lock. Another listener can
// therefore start only once this one's source is gone. Defined here because PrinterNotifier is an
// incomplete type in the header.
SessionListener::~SessionListener() = default;

bool SessionListener::start()
{
    // A second call changes nothing. As m_source is set after the lock is obtained, a start that
    // was refused can be tried again.
    if (m_source)
        return true;
    m_lock = takeListenerLock();
    if (!m_lock) {
        qCInfo(lcPrinting) << "printer events: another listener runs in this session; this one stays off";
        return false;
    }
    m_notifier = makeDesktopNotifier();
    connect(m_notifier.get(), &PrinterNotifier::actionInvoked, this,
            [this](const QString &action, const QString &printer) {
                // An action other than opening the queue leads to the health page. The printer is
                // empty for a summary of several printers.
                if (action == PrinterNotifier::kOpenQueue)
                    Q_EMIT openPrintQueue(printer);
                else
                    Q_EMIT openPrinterHealth(printer);
            });
    m_source = std::make_unique<PrinterEventSource>(m_backends);
    connect(m_source.get(), &PrinterEventSource::eventArrived, m_notifier.get(), &PrinterNotifier::notify);
    connect(m_source.get(), &PrinterEventSource::eventArrived, this, &SessionListener::printersChanged);
    // Missed events have no text to show, so they cause a refresh but no notification.
    connect(m_source.get(), &PrinterEventSource::eventsMissed, this, &SessionListener::printersChanged);
    connect(m_source.get(), &PrinterEventSource::listeningChanged, this,
            [this](bool listening) { Q_EMIT listeningChanged(listening); });
    // Started last, when the connections are in place, so that no early event is lost.
    m_source->start();
    return true;
}

namespace listener_autostart {

namespace {

// A path as one argument of a desktop entry's Exec key: quoted, with the
// characters the quoting rules reserve escaped.
QString execArgument(const QString &argument)
{
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+");
    // An empty argument needs quotes too, or it would vanish from the command line.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || !plain.contains(c);
    if (!needsQuotes)
        return argument;
    // Two layers of escaping, in this order: the loop escapes for the quoted argument, then the
    // backslashes are doubled for the entry's value, including those just added. So /opt/a$b first
    // becomes /opt/a\$b and then /opt/a\\$b, and a single backslash ends up as four.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // In a desktop entry's value a backslash is itself escaped once more,
    // and a percent sign would be a field code.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString entryPath(const QString &dir)
{
    // A given `dir` is used as it is, without an autostart folder appended.
    const QString folder = dir.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart")
        : dir;
    return folder + QLatin1Char('/') + kEntryName;
}

QString entryText(const QString &program)
{
    // The single arg() call does not look at the inserted path again, so percent signs in it are
    // not taken for placeholders.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillmark printer alerts\n"
                          "Comment=Shows a notification when a printer needs attention or a print job ends\n"
                          "Exec=%1 watch --notify\n"
                          "Icon=app.quillmark.Quillmark\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program));
}

bool isEnabled(const QSettings &settings)
{
    return settings.value(kSettingsKey, false).toBool();
}

bool setEnabled(QSettings &settings, bool on, const QString &program, QString &error, const QString &dir)
{
    // The file is changed first and the setting last, so a failure leaves the stored choice as it
    // was.
    const QString path = entryPath(dir);
    if (on) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        // QSaveFile replaces the entry at commit(), so a failed write leaves an earlier entry
        // intact. A folder that could not be created shows up here as a failed open().
        if (!file.open(QIODevice::WriteOnly) || file.write(entryText(program).toUtf8()) < 0 || !file.commit()) {
            error = file.errorString();
            return false;
        }
    } else if (QFile::exists(path) && !QFile::remove(path)) {
        // An entry that is already missing counts as removed, so switching off twice succeeds.
        error = QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    settings.setValue(kSettingsKey, on);
    return true;
}

} // namespace listener_autostart

} // namespace quillmark

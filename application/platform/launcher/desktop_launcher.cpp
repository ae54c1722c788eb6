/*
 * Hands web addresses and printer settings to programs outside this one. On Windows the settings
 * page is opened through the shell; elsewhere a list of known settings programs is tried in order,
 * and the scheduler's web page, opened through openUrl, is the last resort.
 */
#include "platform/launcher/desktop_launcher.h"

#include "base/logging.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace quillmark {

bool DesktopLauncher::openUrl(const QUrl &url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcApp) << "cannot open" << url;
    return opened;
}

bool DesktopLauncher::openPrinterSettings(const QUrl &schedulerPage)
{
#ifdef Q_OS_WIN
    Q_UNUSED(schedulerPage);
    // `start` is built into cmd and is no program of its own, hence the detour through `cmd /c`.
    return QProcess::startDetached(
        QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("start"), QStringLiteral("ms-settings:printers")});
#else
    // The first settings program this desktop has.
    const QList<QStringList> candidates = {
        {QStringLiteral("system-config-printer")},
        {QStringLiteral("gnome-control-center"), QStringLiteral("printers")},
        {QStringLiteral("kcmshell6"), QStringLiteral("kcm_printer_manager")},
        {QStringLiteral("kcmshell5"), QStringLiteral("kcm_printer_manager")},
    };
    for (const QStringList &command : candidates) {
        if (QStandardPaths::findExecutable(command.first()).isEmpty())
            continue;
        // The first entry is the program and the rest its arguments. A program that is found but
        // does not start lets the next candidate have its turn.
        if (QProcess::startDetached(command.first(), command.mid(1)))
            return true;
    }
    // Else the pages of the scheduler in use (which need not be this machine's).
    if (schedulerPage.isEmpty()) {
        qCWarning(lcApp) << "no printer settings program, and no print scheduler page to open";
        return false;
    }
    return openUrl(schedulerPage);
#endif
}

} // namespace quillmark

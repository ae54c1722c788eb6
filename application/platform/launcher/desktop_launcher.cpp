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

bool DesktopLauncher::openPrinterSettings()
{
#ifdef Q_OS_WIN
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
        if (QProcess::startDetached(command.first(), command.mid(1)))
            return true;
    }
    // Else the scheduler's own pages, on this machine.
    return openUrl(QUrl(QStringLiteral("http://localhost:631/printers/")));
#endif
}

} // namespace quillmark

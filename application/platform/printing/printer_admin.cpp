/*
 * Words the missing-rights message for the platform, and fills the set-up of a printer given by
 * address from its own answers.
 */
#include "platform/printing/printer_admin.h"

#include <QUrl>

namespace quillmark {

QString adminRightsText()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Setting up and changing printers needs administrator rights: run Quillmark as "
                          "Administrator.");
#else
    return QStringLiteral("Setting up and changing printers needs administrator rights: membership of the "
                          "print system's admin group (lpadmin), or running the command as an administrator "
                          "(sudo).");
#endif
}

PrinterSetup setupForAddress(const QString &uri, const DeviceCheck &check)
{
    PrinterSetup setup;
    setup.deviceUri = uri;
    const QString described = check.info.isEmpty() ? check.makeAndModel : check.info;
    // The reduced name may clash with an existing queue: exactName stays false, so a suffix may
    // still be added.
    setup.name = queueNameFrom(described.isEmpty() ? QUrl(uri).host() : described);
    setup.info = described;
    setup.location = check.location;
    return setup;
}

} // namespace quillmark

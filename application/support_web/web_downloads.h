#pragma once

#include "support_web/file_download.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>

class QWidget;

namespace quillmark::support_web {

class DownloadProgressDialog;

// What the web view does with a file a page offers: the progress dialog, the
// network check, the transfer into the Downloads folder, and the completion or
// failure dialog. Only http and https addresses are fetched.
class WebDownloads : public QObject {
    Q_OBJECT
public:
    using NetworkCheck = std::function<QCoro::Task<bool>()>;

    WebDownloads(QWidget *dialogParent, NetworkCheck hasNetwork, QString folder, WebDownloadLimits limits = {});

    // Runs one download to its end, dialogs included; nothing while the same
    // address is still downloading. Never throws.
    QCoro::Task<> handleDownloadFromWeb(QUrl address);

    QString folder() const { return m_folder; }

Q_SIGNALS:
    void started(const QUrl &address);
    // The download's end: the file written, or the message shown.
    void finished(bool ok, const QString &pathOrMessage);

private:
    QCoro::Task<> download(QUrl address);
    // The transfer itself, its progress shown in `progress` (while it is
    // open), which may cancel it.
    QCoro::Task<FileDownload::Result> transfer(QUrl address, QString fileName,
                                               QPointer<DownloadProgressDialog> progress);

    QPointer<QWidget> m_dialogParent;
    NetworkCheck m_hasNetwork;
    QString m_folder;
    WebDownloadLimits m_limits;
    QSet<QString> m_running; // addresses being downloaded
};

// Shows `filePath` selected in the file manager; without one (or when that
// fails), opens the Downloads folder; says so in a dialog when that fails too.
QCoro::Task<> openDownloadsFolder(QWidget *dialogParent, QString filePath);

} // namespace quillmark::support_web

#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace quillmark::support_web {

struct WebDownloadLimits {
    // A server that sends nothing for this long fails the download.
    std::chrono::milliseconds silence{30000};
    // Driver installers and archives stay far below this; a body that goes on
    // past it is not a file anyone meant to offer.
    qint64 maxBytes = qint64(4) * 1024 * 1024 * 1024;
};

// One download of a file into a folder, with its progress: what the help
// browser's downloads see of the network module's WebDownload.
class FileDownload : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ok = false;
        bool cancelled = false; // by cancel(), not a failure to report
        QString path;           // the file written; empty unless ok
        QString message;        // for the user, on failure
    };

    using QObject::QObject;

    // Fetches `address` into the folder under `fileName` (already made safe).
    virtual QCoro::Task<Result> run(QUrl address, QString fileName) = 0;
    // Ends a running transfer; run() then returns a cancelled result.
    virtual void cancel() = 0;

Q_SIGNALS:
    // The received share of an announced length; indeterminate while the
    // server has not said how long the body is.
    void progressChanged(double fraction, bool indeterminate);
};

// The user's message for a failed download: the network one for a failure to
// reach the server, else "Download failed: " and the error text.
QString downloadFailureMessage(bool socketLevel, const QString &errorText);

// An HTTP(S) download into `folder`, the network module's, which this loads
// on the first call; null, and `problem` says why, when it cannot be loaded.
std::unique_ptr<FileDownload> makeWebDownload(QString folder, WebDownloadLimits limits, QString &problem);

} // namespace quillmark::support_web

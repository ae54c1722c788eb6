#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace quillmark::support_web {

struct WebDownloadLimits {
    // A server that sends nothing for this long fails the download.
    std::chrono::milliseconds silence{30000};
    // Driver installers and archives stay far below this; a body that goes on
    // past it is not a file anyone meant to offer.
    qint64 maxBytes = qint64(4) * 1024 * 1024 * 1024;
};

// One HTTP(S) download of a file into a folder, with its progress. The body
// is written beside its final name ("name.part") and renamed when complete,
// under a free name (never replacing a file); a failure or a cancel removes
// what was written.
class WebDownload : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ok = false;
        bool cancelled = false; // by cancel(), not a failure to report
        QString path;           // the file written; empty unless ok
        QString message;        // for the user, on failure
    };

    WebDownload(QNetworkAccessManager &network, QString folder, WebDownloadLimits limits = {},
                QObject *parent = nullptr);

    // Fetches `address` into the folder under `fileName` (already made safe).
    QCoro::Task<Result> run(QUrl address, QString fileName);

    // Ends a running transfer; run() then returns a cancelled result.
    void cancel();

    qint64 receivedBytes() const { return m_received; }

Q_SIGNALS:
    // The received share of an announced length; indeterminate while the
    // server has not said how long the body is.
    void progressChanged(double fraction, bool indeterminate);

private:
    // What one run keeps while the reply's signals come in.
    struct Transfer;
    // Why a finished run failed; its reason is empty when it did not.
    struct Failure;

    QNetworkReply *startRequest(const QUrl &address);
    void followReply(Transfer &transfer);
    void noteAnnouncedLength(Transfer &transfer);
    void takeData(Transfer &transfer);
    bool openTarget(Transfer &transfer);
    void announceProgress(const Transfer &transfer);
    void takeRemainder(Transfer &transfer);
    Failure failureOf(Transfer &transfer);
    bool completeFile(Transfer &transfer);
    Result finish(const QUrl &address, Transfer &transfer, const Failure &failure);

    QNetworkAccessManager &m_network;
    QString m_folder;
    WebDownloadLimits m_limits;
    qint64 m_received = 0;
    Transfer *m_running = nullptr;
};

// The user's message for a failed download: the network one for a failure to
// reach the server, else "Download failed: " and the error text.
QString downloadFailureMessage(bool socketLevel, const QString &errorText);

} // namespace quillmark::support_web

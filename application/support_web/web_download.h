#pragma once

#include "support_web/file_download.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace quillmark::support_web {

// One HTTP(S) download of a file into a folder, with its progress. The body
// is written beside its final name ("name.part") and renamed when complete,
// under a free name (never replacing a file); a failure or a cancel removes
// what was written. In the network module (support_web/file_download.h makes
// one).
class WebDownload : public FileDownload {
    Q_OBJECT
public:
    WebDownload(QNetworkAccessManager &network, QString folder, WebDownloadLimits limits = {},
                QObject *parent = nullptr);

    QCoro::Task<Result> run(QUrl address, QString fileName) override;
    void cancel() override;

    qint64 receivedBytes() const { return m_received; }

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

} // namespace quillmark::support_web

#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <utility>

namespace quillmark {

// What one GET came back with.
struct HttpGetResult {
    QString transportFailure; // not empty: no HTTP response to read, and why
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// GETs for the catalog client (ApiClient), made by the network module
// (QtHttpGetter). Redirects are followed to the same origin only: the headers
// may carry a key no other server may see.
class HttpGetter {
public:
    virtual ~HttpGetter() = default;
    // Waits at most `responseLimit` for the whole response, and fails it once
    // its body passes `maxBodyBytes`. The request may outlive the getter: it
    // then ends as canceled.
    virtual QCoro::Task<HttpGetResult> get(QUrl url, HttpHeaders headers, std::chrono::milliseconds responseLimit,
                                           qint64 maxBodyBytes) = 0;
};

} // namespace quillmark

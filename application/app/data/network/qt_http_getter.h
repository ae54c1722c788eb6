#pragma once

#include "app/data/network/http_getter.h"

#include <memory>

class QNetworkAccessManager;

namespace quillmark {

// The catalog's GETs over one QNetworkAccessManager, in the network module.
class QtHttpGetter : public HttpGetter {
public:
    QtHttpGetter();
    ~QtHttpGetter() override;
    QtHttpGetter(const QtHttpGetter &) = delete;
    QtHttpGetter &operator=(const QtHttpGetter &) = delete;

    QCoro::Task<HttpGetResult> get(QUrl url, HttpHeaders headers, std::chrono::milliseconds responseLimit,
                                   qint64 maxBodyBytes) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_http;
};

} // namespace quillmark

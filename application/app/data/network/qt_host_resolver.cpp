/*
 * Runs look-ups through QHostInfo and hands the results on as plain text, so that callers need no
 * Qt network types.
 */
#include "app/data/network/qt_host_resolver.h"

#include <QHostInfo>

namespace quillmark {

int QtHostResolver::lookUp(const QString &host, QObject *context,
                           std::function<void(const HostLookupAnswer &)> answered)
{
    // The returned id is the one abort() expects. Qt drops the callback if the context is
    // destroyed before the result arrives.
    return QHostInfo::lookupHost(host, context, [answered = std::move(answered)](const QHostInfo &info) {
        HostLookupAnswer answer;
        if (info.error() != QHostInfo::NoError)
            answer.error = info.errorString();
        for (const QHostAddress &address : info.addresses())
            answer.addresses << address.toString(); // a null address reads empty
        answered(answer);
    });
}

void QtHostResolver::abort(int lookUpId)
{
    QHostInfo::abortHostLookup(lookUpId);
}

} // namespace quillmark

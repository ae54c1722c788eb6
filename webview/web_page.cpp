#include "web_page.h"

#include "base/logging.h"

#include <QFile>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace quillmark::webview {

QString hostMessagePrefix()
{
    // Unlikely in a page's own console output; a page that writes it anyway
    // only reaches what postMessage reaches.
    return QStringLiteral("\u2063quillmark-host:");
}

namespace {

QString scriptSource(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing page script %s", qPrintable(resource));
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript documentScript(const QString &name, const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own world: the channel and the wrapped window.open must be
    // the ones the page's scripts see.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace

void installPageScripts(QWebEnginePage &page)
{
    QString channel = scriptSource(QStringLiteral(":/webview/host_channel.js"));
    channel.replace(QStringLiteral("@@QUILLMARK_PREFIX@@"), hostMessagePrefix());
    QWebEngineScriptCollection &scripts = page.scripts();
    scripts.insert(documentScript(QStringLiteral("quillmark-host-channel"), channel));
    scripts.insert(documentScript(QStringLiteral("quillmark-page-adapt"),
                                  scriptSource(QStringLiteral(":/webview/page_adapt.js"))));
    scripts.insert(documentScript(QStringLiteral("quillmark-download-links"),
                                  scriptSource(QStringLiteral(":/webview/download_links.js"))));
}

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::denyPermission);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
}

void WebPage::denyPermission(const QUrl &origin, Feature feature)
{
    qCInfo(lcWebView).noquote() << "refused permission" << int(feature) << "to" << origin.toDisplayString();
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int lineNumber,
                                       const QString &sourceId)
{
    const QString prefix = hostMessagePrefix();
    if (message.startsWith(prefix)) {
        Q_EMIT webMessageReceived(message.mid(prefix.size()));
        return;
    }
    qCDebug(lcWebView).noquote() << sourceId << lineNumber << message.left(500);
}

QWebEnginePage *WebPage::createWindow(WebWindowType)
{
    // The new window's first address is loaded here instead; the stand-in
    // page that receives it is thrown away.
    auto *standIn = new QWebEnginePage(profile(), this);
    connect(standIn, &QWebEnginePage::urlChanged, this, [this, standIn](const QUrl &address) {
        if (address.isEmpty())
            return;
        standIn->disconnect(this);
        standIn->deleteLater();
        if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
            load(address);
    });
    return standIn;
}

} // namespace quillmark::webview

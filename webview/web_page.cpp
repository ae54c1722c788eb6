#include "web_page.h"

#include "base/logging.h"
#include "support_web/download_names.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace quillmark::webview {

namespace {

QString scriptSource(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing page script %s", qPrintable(resource));
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript documentScript(const QString &name, const QString &source, QWebEngineScript::ScriptWorldId world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    return script;
}

// A text as a JavaScript string literal.
QString scriptString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Unguessable, and new for every page: a page script that writes console
// lines cannot make them look like the host's.
QString newChannelPrefix()
{
    quint64 secret[2];
    QRandomGenerator::system()->fillRange(secret);
    return QStringLiteral("\u2063quillmark-host-")
        + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret), sizeof secret).toHex())
        + QLatin1Char(':');
}

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_channelPrefix(newChannelPrefix())
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::denyPermission);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
    installScripts();
}

void WebPage::installScripts()
{
    QString links = scriptSource(QStringLiteral(":/webview/download_links.js"));
    links.replace(QStringLiteral("'@@QUILLMARK_PREFIX@@'"), scriptString(m_channelPrefix));
    links.replace(QStringLiteral("'@@QUILLMARK_DOWNLOAD_LINK@@'"), scriptString(support_web::downloadLinkPattern()));
    QWebEngineScriptCollection &collection = scripts();
    // The adapter changes what the page's scripts see, so it lives in their
    // world; the catcher keeps its channel out of their reach.
    collection.insert(documentScript(QStringLiteral("quillmark-page-adapt"),
                                     scriptSource(QStringLiteral(":/webview/page_adapt.js")),
                                     QWebEngineScript::MainWorld));
    collection.insert(
        documentScript(QStringLiteral("quillmark-download-links"), links, QWebEngineScript::ApplicationWorld));
}

void WebPage::denyPermission(const QUrl &origin, Feature feature)
{
    qCInfo(lcWebView).noquote() << "refused permission" << int(feature) << "to" << origin.toDisplayString();
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int lineNumber,
                                       const QString &sourceId)
{
    if (message.startsWith(m_channelPrefix)) {
        Q_EMIT webMessageReceived(message.mid(m_channelPrefix.size()));
        return;
    }
    qCDebug(lcWebView).noquote() << sourceId << lineNumber << message.left(500);
}

QWebEnginePage *WebPage::createWindow(WebWindowType)
{
    // The new window's first address goes to the host instead; the stand-in
    // page that receives it is thrown away. The profile lets a page open a
    // window only at the user's gesture.
    auto *standIn = new QWebEnginePage(profile(), this);
    connect(standIn, &QWebEnginePage::urlChanged, this, [this, standIn](const QUrl &address) {
        if (address.isEmpty())
            return;
        standIn->disconnect(this);
        standIn->deleteLater();
        if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
            Q_EMIT windowRequested(address);
    });
    return standIn;
}

} // namespace quillmark::webview

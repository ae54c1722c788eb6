#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillmark {

// The values a deployment supplies: addresses, the catalog key, the support
// address, the SNMP communities. Read once from `quillmark.conf` (INI) in the
// XDG config folders, then from `QUILLMARK_*` environment variables, which win.
// Secrets have no built-in value and are never written to the log.
class DeploymentSettings {
public:
    // One row per setting: its INI key ("group/name"), its built-in default,
    // and whether it is a secret. The environment name is derived from the key.
    struct Key {
        const char *iniKey;
        const char *defaultValue;
        bool secret;
    };
    static const QList<Key> &keys();
    static QString environmentName(const char *iniKey); // "catalog/api_key" -> QUILLMARK_CATALOG_API_KEY

    // Reads the given INI files in order (later ones win) and then `env`.
    static DeploymentSettings load(const QStringList &iniFiles, const QProcessEnvironment &env);
    // The files the program reads: quillmark.conf in the XDG config folders, system
    // ones first and the user's last, then $QUILLMARK_CONFIG when it is set.
    static QStringList standardFiles(const QProcessEnvironment &env);
    // The settings of this process, read on first use.
    static const DeploymentSettings &current();

    QString value(const char *iniKey) const;
    bool isSet(const char *iniKey) const { return !value(iniKey).isEmpty(); }
    // The value as it may be shown or logged: secrets become "(set)" / "(not set)".
    QString displayValue(const char *iniKey) const;

    QUrl catalogBaseUrl() const { return QUrl(value("catalog/base_url")); }
    QString catalogApiKey() const { return value("catalog/api_key"); }
    QString connectivityVerifyHost() const { return value("connectivity/verify_host"); }
    QString privacyPolicyUrl() const { return value("links/privacy_policy"); }
    QString termsUrl() const { return value("links/terms"); }
    QString supportEmail() const { return value("support/email"); }
    QString deforestationUrl() const { return value("forest/deforestation_url"); }
    QString worldForestMapUrl() const { return value("forest/world_map_url"); }
    QStringList snmpCommunities() const;

private:
    QHash<QString, QString> m_values;
};

} // namespace quillmark

#include "base/deployment_settings.h"

#include "base/logging.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quillmark {

const QList<DeploymentSettings::Key> &DeploymentSettings::keys()
{
    static const QList<Key> table = {
        {"catalog/base_url", "", false},
        {"catalog/api_key", "", true},
        {"connectivity/verify_host", "example.com", false},
        {"links/privacy_policy", "https://quillmark.app/privacy-policy", false},
        {"links/terms", "https://quillmark.app/terms", false},
        {"support/email", "support@quillmark.app", false},
        {"forest/deforestation_url", "https://www.globalforestwatch.org/dashboards/global/", false},
        {"forest/world_map_url", "https://www.globalforestwatch.org/map/", false},
        // The conventional read-only community printer agents accept out of the box.
        {"snmp/communities", "public", false},
    };
    return table;
}

QString DeploymentSettings::environmentName(const char *iniKey)
{
    QString name = QString::fromLatin1(iniKey).toUpper();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("QUILLMARK_") + name;
}

// An INI value may come back as a list when it holds commas; keep it as one text.
static QString iniText(const QVariant &raw)
{
    if (raw.typeId() == QMetaType::QStringList)
        return raw.toStringList().join(QLatin1Char(','));
    return raw.toString();
}

DeploymentSettings DeploymentSettings::load(const QStringList &iniFiles, const QProcessEnvironment &env)
{
    DeploymentSettings settings;
    for (const Key &key : keys())
        settings.m_values.insert(QString::fromLatin1(key.iniKey), QString::fromUtf8(key.defaultValue));

    for (const QString &file : iniFiles) {
        if (!QFileInfo::exists(file))
            continue;
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            qCWarning(lcSettings) << "cannot read" << file;
            continue;
        }
        for (const Key &key : keys()) {
            const QString name = QString::fromLatin1(key.iniKey);
            if (ini.contains(name))
                settings.m_values.insert(name, iniText(ini.value(name)).trimmed());
        }
    }
    for (const Key &key : keys()) {
        const QString envName = environmentName(key.iniKey);
        if (env.contains(envName))
            settings.m_values.insert(QString::fromLatin1(key.iniKey), env.value(envName).trimmed());
    }
    return settings;
}

QStringList DeploymentSettings::standardFiles(const QProcessEnvironment &env)
{
    // locateAll lists the user's file first; the user's file must win, so read it last.
    QStringList files =
        QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("quillmark.conf"));
    std::reverse(files.begin(), files.end());
    const QString explicitFile = env.value(QStringLiteral("QUILLMARK_CONFIG"));
    if (!explicitFile.isEmpty())
        files << explicitFile;
    return files;
}

const DeploymentSettings &DeploymentSettings::current()
{
    static const DeploymentSettings settings = [] {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        return load(standardFiles(env), env);
    }();
    return settings;
}

QString DeploymentSettings::value(const char *iniKey) const
{
    return m_values.value(QString::fromLatin1(iniKey));
}

QString DeploymentSettings::displayValue(const char *iniKey) const
{
    for (const Key &key : keys()) {
        if (qstrcmp(key.iniKey, iniKey) == 0 && key.secret)
            return isSet(iniKey) ? QStringLiteral("(set)") : QStringLiteral("(not set)");
    }
    return value(iniKey);
}

QStringList DeploymentSettings::snmpCommunities() const
{
    QStringList communities;
    for (const QString &part : value("snmp/communities").split(QLatin1Char(','))) {
        const QString community = part.trimmed();
        if (!community.isEmpty() && !communities.contains(community))
            communities << community;
    }
    return communities;
}

} // namespace quillmark

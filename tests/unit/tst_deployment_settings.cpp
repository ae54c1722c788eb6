/*
 * Checks how DeploymentSettings::load layers built-in defaults, a list of configuration files and
 * an environment. The tests hand in the file list and a QProcessEnvironment as arguments instead
 * of changing the process's own variables, so they can run in any order. Where file contents
 * matter, writeFile puts them in a temporary directory first.
 */
#include "base/deployment_settings.h"
#include "test_main.h"

#include <QTemporaryDir>
#include <QTest>

using quillmark::DeploymentSettings;

class TestDeploymentSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults()
    {
        const DeploymentSettings settings = DeploymentSettings::load({}, QProcessEnvironment());
        QCOMPARE(settings.snmpCommunities(), QStringList{QStringLiteral("public")});
        QVERIFY(settings.catalogApiKey().isEmpty()); // no secret is built in
        QVERIFY(settings.catalogBaseUrl().isEmpty());
        QVERIFY(!settings.supportEmail().isEmpty());
        QVERIFY(!settings.privacyPolicyUrl().isEmpty());
        QVERIFY(!settings.worldForestMapUrl().isEmpty());
    }

    void environmentNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("env");
        // The slash becomes an underscore, the letters go to upper case and QUILLMARK_ is put in
        // front.
        QTest::newRow("api key") << "catalog/api_key"
                                 << "QUILLMARK_CATALOG_API_KEY";
        QTest::newRow("communities") << "snmp/communities"
                                     << "QUILLMARK_SNMP_COMMUNITIES";
        QTest::newRow("forest map") << "forest/world_map_url"
                                    << "QUILLMARK_FOREST_WORLD_MAP_URL";
    }
    void environmentNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, env);
        QCOMPARE(DeploymentSettings::environmentName(key.toLatin1().constData()), env);
    }

    void laterFilesWinAndEnvironmentWinsOverFiles()
    {
        QTemporaryDir dir;
        const QString system = dir.filePath(QStringLiteral("system.conf"));
        const QString user = dir.filePath(QStringLiteral("user.conf"));
        writeFile(system,
                  "[support]\nemail=help@example.org\n[catalog]\nbase_url=https://catalog.example\n"
                  "[snmp]\ncommunities=public, private ,public\n");
        // This file sets the email alone, so the base_url and communities of system.conf have to
        // survive the merge.
        writeFile(user, "[support]\nemail=me@example.org\n");

        QProcessEnvironment env;
        // The spaces around the address must be trimmed, or the QUrl comparison below fails.
        env.insert(QStringLiteral("QUILLMARK_CATALOG_BASE_URL"), QStringLiteral(" https://other.example "));
        // List order is precedence, lowest first. Nothing creates missing.conf, so an absent file
        // must not disturb what the others gave.
        const DeploymentSettings settings =
            DeploymentSettings::load({system, user, dir.filePath(QStringLiteral("missing.conf"))}, env);

        QCOMPARE(settings.supportEmail(), QStringLiteral("me@example.org"));
        QCOMPARE(settings.catalogBaseUrl(), QUrl(QStringLiteral("https://other.example")));
        // From "public, private ,public" the blanks go, the repeated entry is dropped and the
        // first order is kept.
        QCOMPARE(settings.snmpCommunities(), (QStringList{QStringLiteral("public"), QStringLiteral("private")}));
    }

    void secretsAreNeverDisplayed()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QUILLMARK_CATALOG_API_KEY"), QStringLiteral("s3cret-key"));
        const DeploymentSettings set = DeploymentSettings::load({}, env);
        QCOMPARE(set.catalogApiKey(), QStringLiteral("s3cret-key"));
        QCOMPARE(set.displayValue("catalog/api_key"), QStringLiteral("(set)"));
        const DeploymentSettings unset = DeploymentSettings::load({}, QProcessEnvironment());
        QCOMPARE(unset.displayValue("catalog/api_key"), QStringLiteral("(not set)"));
        // A setting that is not secret is displayed as its plain value.
        QCOMPARE(set.displayValue("support/email"), set.supportEmail());
    }

    void explicitConfigFileIsReadLast()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QUILLMARK_CONFIG"), QStringLiteral("/tmp/explicit.conf"));
        QCOMPARE(DeploymentSettings::standardFiles(env).last(), QStringLiteral("/tmp/explicit.conf"));
    }

private:
    static void writeFile(const QString &path, const QByteArray &text)
    {
        // QFile closes and flushes when it goes out of scope, so the text is on disk before load
        // reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestDeploymentSettings)
#include "tst_deployment_settings.moc"

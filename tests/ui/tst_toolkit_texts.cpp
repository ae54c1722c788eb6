// The toolkit's own texts follow the user's language when the system has the
// toolkit's catalogs for it, and stay English otherwise.

#include "test_main.h"
#include "ui/toolkit_translations.h"

#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace quillmark;

class TestToolkitTexts : public QObject {
    Q_OBJECT

    static QString cancelText()
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    }

private Q_SLOTS:
    void standardButtonsSpeakTheUsersLanguage()
    {
        if (!QTranslator().load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QSKIP("the toolkit's German catalog is not installed (qt6-translations-l10n)");
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QVERIFY(ui::installToolkitTranslations(QLocale(QLocale::German, QLocale::Germany)));
        QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
    }

    // English (the toolkit's own) or a language without catalogs in the
    // folder: the texts stay English, and the caller hears when nothing was
    // installed.
    void otherwiseTheTextsStayEnglish_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("emptyFolder");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("C") << QLocale::c() << false;
        QTest::newRow("no catalogs in the folder") << QLocale(QLocale::French) << true;
    }
    void otherwiseTheTextsStayEnglish()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, emptyFolder);
        QTemporaryDir empty;
        const bool installed = ui::installToolkitTranslations(locale, emptyFolder ? empty.path() : QString());
        if (emptyFolder)
            QVERIFY(!installed);
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    void cleanup()
    {
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

QUILLMARK_TEST_MAIN(TestToolkitTexts)
#include "tst_toolkit_texts.moc"

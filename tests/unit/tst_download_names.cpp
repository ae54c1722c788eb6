#include "support_web/download_names.h"
#include "test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark::support_web;

class TestDownloadNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void safeNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("query dropped") << "https://example.test/drivers/setup.EXE?x=1"
                                       << "setup.EXE";
        QTest::newRow("percent-decoded") << "https://example.test/a/My%20Driver.zip"
                                         << "My Driver.zip";
        QTest::newRow("encoded slashes") << "https://example.test/files/..%2F..%2Fevil.exe"
                                         << "evil.exe";
        QTest::newRow("encoded backslashes") << "https://example.test/f/..%5C..%5Cevil.msi"
                                             << "evil.msi";
        QTest::newRow("dot-dot segment") << "https://example.test/files/%2E%2E"
                                         << "download.bin";
        QTest::newRow("no segment") << "https://example.test/"
                                    << "download.bin";
        QTest::newRow("no path") << "https://example.test"
                                 << "download.bin";
        QTest::newRow("hidden file") << "https://example.test/.bashrc"
                                     << "bashrc";
        QTest::newRow("control characters") << "https://example.test/a%0D%0Ab%07.zip"
                                            << "ab.zip";
        QTest::newRow("drive colon") << "https://example.test/C%3Aevil.exe"
                                     << "Cevil.exe";
        QTest::newRow("trailing dots") << "https://example.test/setup.exe..."
                                       << "setup.exe";
    }
    void safeNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(safeDownloadFileName(QUrl(address)), name);
    }

    void longNamesKeepTheirSuffix()
    {
        const QString name = safeDownloadFileName(QUrl(QStringLiteral("https://e.test/") + QString(400, 'a') + ".msi"));
        QVERIFY(name.size() <= 200);
        QVERIFY(name.endsWith(QLatin1String(".msi")));
    }

    void numberedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("extension") << "archive.zip"
                                   << "archive (1).zip";
        QTest::newRow("two-part archive") << "logs.tar.gz"
                                          << "logs (1).tar.gz";
        QTest::newRow("no extension") << "README"
                                      << "README (1)";
    }
    void numberedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, numbered);
        QCOMPARE(numberedFileName(name, 1), numbered);
    }

    // An existing file is never chosen: the next free number is.
    void freePathSkipsExistingFiles()
    {
        QTemporaryDir folder;
        const auto touch = [&](const QString &name) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        QCOMPARE(freeDownloadPath(folder.path(), "setup.exe"), folder.filePath("setup.exe"));
        touch("setup.exe");
        touch("setup (1).exe");
        QCOMPARE(freeDownloadPath(folder.path(), "setup.exe"), folder.filePath("setup (2).exe"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestDownloadNames)
#include "tst_download_names.moc"

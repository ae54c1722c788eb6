#include "support_web/download_gate.h"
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

    // File systems count a name's bytes, not its characters: a long name in
    // any script fits with room for a number, keeps its suffix and is never
    // cut inside a character.
    void longNamesFitInBytesAndKeepTheirSuffix_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("ASCII") << QString(400, 'a') << ".msi";
        QTest::newRow("two-byte letters") << QString(180, QChar(0x00E9)) << ".zip";
        QTest::newRow("three-byte letters") << QString(120, QChar(0x65E5)) << ".exe";
        QTest::newRow("four-byte pairs") << QString::fromUtf8("\U0001F5A8").repeated(90) << ".7z";
        QTest::newRow("odd byte offset") << QStringLiteral("a") + QString(150, QChar(0x00E9)) << ".deb";
    }
    void longNamesFitInBytesAndKeepTheirSuffix()
    {
        QFETCH(QString, stem);
        QFETCH(QString, suffix);
        const QString name = safeDownloadFileName(
            QUrl(QStringLiteral("https://e.test/") + QString::fromLatin1(QUrl::toPercentEncoding(stem + suffix))));
        const QByteArray bytes = name.toUtf8();
        QVERIFY2(bytes.size() <= 200, qPrintable(QString::number(bytes.size())));
        QVERIFY(bytes.size() >= 190); // cut to the bound, not far below it
        QVERIFY(name.endsWith(suffix));
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        QVERIFY(stem.startsWith(name.chopped(suffix.size())));
        // Numbered and in progress, it still fits one file name.
        QVERIFY(partialDownloadPath(numberedFileName(name, 999)).toUtf8().size() <= 255);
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
        // A download still being written holds its name too.
        touch("setup (2).exe.part");
        QCOMPARE(freeDownloadPath(folder.path(), "setup.exe"), folder.filePath("setup (3).exe"));
    }

    // A page's downloads: none without the user's gesture, one per gesture,
    // none from a gesture gone stale or made on the page before, and no more
    // than the bound on one page.
    void downloadsNeedTheUsersGesture()
    {
        using namespace std::chrono_literals;
        std::chrono::steady_clock::time_point now{};
        DownloadGate gate({5000ms, 3}, [&now] { return now; });
        QVERIFY(gate.refusal()); // a script of the page, on its own
        gate.noteGesture();
        QVERIFY(!gate.refusal());
        QVERIFY(gate.refusal()); // the same click again
        gate.noteGesture();
        now += 5001ms;
        QVERIFY(gate.refusal());
        gate.noteGesture();
        gate.newPage();
        QVERIFY(gate.refusal());
        for (int i = 0; i < 3; ++i) {
            gate.noteGesture();
            now += 4000ms;
            QVERIFY(!gate.refusal());
        }
        gate.noteGesture();
        QCOMPARE(gate.refusal().value_or(QString()), QStringLiteral("the page has started 3 downloads already"));
        gate.newPage();
        gate.noteGesture();
        QVERIFY(!gate.refusal());
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestDownloadNames)
#include "tst_download_names.moc"

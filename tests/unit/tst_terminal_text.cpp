// Text from outside, printed on a terminal by quillmark-cli: control
// characters show as escapes instead of acting on the terminal.

#include "cli_support.h"
#include "test_main.h"

#include <QTest>

class TestTerminalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs raw text with the exact form expected back, so both what is escaped and what
    // passes unchanged are pinned.
    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "HP LaserJet M404"
                               << "HP LaserJet M404";
        // Being outside ASCII is no reason to escape: the umlaut and the dash come back as they
        // went in.
        QTest::newRow("unicode stays") << QStringLiteral("B\u00fcro Drucker \u2013 2F")
                                       << QStringLiteral("B\u00fcro Drucker \u2013 2F");
        QTest::newRow("clear screen") << "\x1b[2JPwned"
                                      << "\\x1b[2JPwned";
        QTest::newRow("window title") << "\x1b]0;owned\x07"
                                      << "\\x1b]0;owned\\x07";
        QTest::newRow("forged line") << "Printer\nVerdict: Health"
                                     << "Printer\\x0aVerdict: Health";
        QTest::newRow("carriage return") << "abc\rxyz"
                                         << "abc\\x0dxyz";
        // Control characters do not end at 0x1f: DEL is 0x7f, and U+009B alone can introduce a
        // terminal sequence as ESC [ does.
        QTest::newRow("delete and C1") << QStringLiteral("a\u007fb\u009bc") << "a\\x7fb\\x9bc";
        QTest::newRow("bidirectional override") << QStringLiteral("abc\u202edcb") << "abc\\u202edcb";
    }
    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(quillmark::cli::terminalText(text), shown);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestTerminalText)
#include "tst_terminal_text.moc"

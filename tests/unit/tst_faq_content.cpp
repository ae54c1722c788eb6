// The FAQ's content and layout rules: the built-in questions as written, the
// display order with and without pinned entries, the layout scale and the
// compact rule.

#include "faq/faq_entries.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;

// Checks the FAQ's texts, its display order and two layout functions against fixed expectations.
// The ordering, scale and compact checks are data-driven: a slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once per row, where QFETCH reads the columns by name.
// entry() builds short made-up lists, and questions() reduces a result to its question texts, so
// that an order can be compared as a plain string list.
Q_DECLARE_METATYPE(QList<FaqEntry>)

namespace {

// The answer is the same text in each entry, so only the question tells two of them apart.
FaqEntry entry(const char *question, bool pinned = false)
{
    return {QString::fromUtf8(question), QStringLiteral("answer"), pinned};
}

QStringList questions(const QList<FaqEntry> &entries)
{
    QStringList list;
    for (const FaqEntry &entry : entries)
        list << entry.question;
    return list;
}

} // namespace

// A class with Q_OBJECT inside a .cpp file needs the .moc include at the file's end, or its
// meta-object code would be missing.
class TestFaqContent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInQuestionsAreKeptAsWritten()
    {
        const QList<FaqEntry> &faqs = builtInFaqs();
        // Size, first, last and entry 7 are checked by position, so adding or moving a built-in
        // entry means changing these lines too.
        QCOMPARE(faqs.size(), 9);
        QCOMPARE(faqs.first().question, QStringLiteral("How does the app find printers?"));
        QCOMPARE(faqs.last().question, QStringLiteral("Do you provide expert support?"));
        QCOMPARE(faqs[7].answer, QStringLiteral("Yes."));
        // The typographic apostrophe and the literal asterisks are part of the text.
        QVERIFY(faqs[1].answer.contains(QStringLiteral("manufacturer\u2019s driver search page**.")));
        QVERIFY(faqs[1].answer.startsWith(QStringLiteral("The app **identifies** potential")));
        for (const FaqEntry &faq : faqs)
            QVERIFY2(!faq.pinned, qPrintable(faq.question));
        QCOMPARE(questions(faqDisplayOrder(faqs)), questions(faqs));
        // The question is the identity: no two alike.
        const QStringList all = questions(faqs);
        // A set drops duplicates: one repeated question would leave 8 against 9.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }

    void pinnedEntriesComeFirstInListOrder_data()
    {
        QTest::addColumn<QList<FaqEntry>>("entries");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("none pinned") << QList<FaqEntry>{entry("a"), entry("b"), entry("c")}
                                     << QStringList{"a", "b", "c"};
        QTest::newRow("the last pinned") << QList<FaqEntry>{entry("a"), entry("b"), entry("c", true)}
                                         << QStringList{"c", "a", "b"};
        // b and d move ahead of a and c, and each pair keeps its list order: a partition, not a
        // sort.
        QTest::newRow("two pinned keep their order")
            << QList<FaqEntry>{entry("a"), entry("b", true), entry("c"), entry("d", true)}
            << QStringList{"b", "d", "a", "c"};
        QTest::newRow("all pinned") << QList<FaqEntry>{entry("a", true), entry("b", true)} << QStringList{"a", "b"};
        QTest::newRow("empty") << QList<FaqEntry>{} << QStringList{};
    }
    void pinnedEntriesComeFirstInListOrder()
    {
        QFETCH(QList<FaqEntry>, entries);
        QFETCH(QStringList, order);
        QCOMPARE(questions(faqDisplayOrder(entries)), order);
    }

    void scaleIsTheSmallerRatio_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("2400 x 800: the height decides") << QSize(2400, 800) << 1.0;
        // The rows fit a base of 1200 x 800: here 600/1200 = 0.5 is smaller than 800/800 = 1.0.
        QTest::newRow("600 x 800: the width decides") << QSize(600, 800) << 0.5;
        QTest::newRow("1200 x 800") << QSize(1200, 800) << 1.0;
        // 1280/1200 is about 1.07 and 720/800 is 0.9, so the height decides.
        QTest::newRow("1280 x 720") << QSize(1280, 720) << 0.9;
        QTest::newRow("3600 x 2400: no upper bound") << QSize(3600, 2400) << 3.0;
    }
    void scaleIsTheSmallerRatio()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, scale);
        // QCOMPARE compares floating-point values with a small tolerance, so rounding in the
        // division does no harm.
        QCOMPARE(faqScale(window), scale);
    }

    void compactAtOrBelowTheThresholds_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        // The height is well above its own threshold, so the width alone makes this compact, and
        // equality counts.
        QTest::newRow("1366 x 900: width at the threshold") << QSize(1366, 900) << true;
        // One pixel above both thresholds; losing that pixel in either direction would make it
        // compact.
        QTest::newRow("1367 x 769") << QSize(1367, 769) << false;
        QTest::newRow("1367 x 768: height at the threshold") << QSize(1367, 768) << true;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
    }
    void compactAtOrBelowTheThresholds()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QCOMPARE(faqIsCompact(window), compact);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestFaqContent)
#include "tst_faq_content.moc"

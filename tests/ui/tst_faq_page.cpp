// The FAQ page and its cards offscreen: cards open and close independently by
// mouse and keyboard and tell assistive technology, pinned entries lead with a
// pin, answers show their texts as written, the hover look comes and goes,
// and the layout follows the window's size. Screenshots of the page (normal,
// compact, hovered and opened cards, light and dark) go to the artifacts.

#include "faq/faq_card.h"
#include "faq/faq_page.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "widget/SupportPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// A window of the given size with the navy background the home window gives
// its pages, holding `content` where its pages go (right of the menu, below
// the title strip) or filling it.
std::unique_ptr<QWidget> navyWindow(QWidget *content, QSize size, bool asPage = false)
{
    auto window = std::make_unique<QWidget>();
    QPalette navy = window->palette();
    navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    window->setPalette(navy);
    window->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(window.get());
    // As a page, the content leaves 250 pixels on the left and 48 on top to the background: in a
    // 1280 × 720 window it gets 1030 × 672.
    layout->setContentsMargins(asPage ? 250 : 0, asPage ? 48 : 0, 0, 0);
    // The layout makes the content a child of the window, so whoever holds the returned pointer
    // owns the page as well.
    layout->addWidget(content);
    window->resize(size);
    return window;
}

// The text a reader sees in the label. Rich text is parsed and turned back into plain text, so
// escaped characters count as the characters they stand for.
QString shownText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Sends the enter or leave event straight to the card, without moving a real pointer. sendEvent
// delivers it before it returns, so callers can check the result at once and the event can live on
// the stack.
void pointerOver(FaqCard *card, bool over)
{
    if (over) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(card, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
    }
}

} // namespace

// Each function builds its own page or content, so no open cards carry over. The theme belongs to
// the whole application and is shared: it starts light, and screenshots puts it back.
class TestFaqPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void cardsOpenAndCloseIndependently()
    {
        FaqPage *page = new FaqPage;
        auto window = navyWindow(page, QSize(1280, 720));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<FaqCard *> cards = page->cards();
        QCOMPARE(cards.size(), 9);
        FaqCard *first = cards[0], *third = cards[2];
        QVERIFY(page->expandedQuestions().isEmpty());
        QVERIFY(!first->answerLabel()->isVisible());

        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(third, Qt::LeftButton);
        QCOMPARE(page->expandedQuestions(), (QSet<QString>{first->question(), third->question()}));
        QVERIFY(first->answerLabel()->isVisible() && third->answerLabel()->isVisible());
        QVERIFY(!cards[1]->answerLabel()->isVisible());

        QTest::mouseClick(first, Qt::LeftButton); // closes only the first
        QCOMPARE(page->expandedQuestions(), QSet<QString>{third->question()});
        QVERIFY(!first->answerLabel()->isVisible());
        QVERIFY(third->answerLabel()->isVisible());
    }

    void keyboardReachesAndOpensCards()
    {
        FaqPage *page = new FaqPage;
        auto window = navyWindow(page, QSize(1280, 720));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A widget has keyboard focus only in the active window, so hasFocus would stay false
        // without this.
        QApplication::setActiveWindow(window.get());
        const QList<FaqCard *> cards = page->cards();
        cards[0]->setFocus();
        QTest::keyClick(cards[0], Qt::Key_Tab);
        QTRY_VERIFY(cards[1]->hasFocus());
        QTest::keyClick(cards[1], Qt::Key_Space);
        QVERIFY(cards[1]->isExpanded());
        QTest::keyClick(cards[1], Qt::Key_Return);
        QVERIFY(!cards[1]->isExpanded());
        // The last card scrolls into view when the keyboard gets there.
        for (int i = 1; i < cards.size() - 1; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The loop began on the second card: with nine cards it sends seven Tabs, i = 1 to 7, each
        // to the widget focused by then, which leads to index 8.
        QTRY_VERIFY(cards.last()->hasFocus());
        const QRect viewport = page->cardScroller()->viewport()->rect();
        // The card's place in the viewport's own coordinates, where the visible part starts at 0,
        // 0; contains then asks for the whole card, not just an edge.
        const QRect shown(cards.last()->mapTo(page->cardScroller()->viewport(), QPoint(0, 0)), cards.last()->size());
        QVERIFY(viewport.contains(shown));
    }

    void cardsAreTogglesToAssistiveTechnology()
    {
        FaqContent content(false, false);
        FaqCard *card = content.cards()[3];
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("What information is shown in Hardware Info?"));
        QVERIFY(accessible->state().checkable);
        QVERIFY(!accessible->state().checked);
        // Toggles as a screen reader would, with no mouse or key event; the change must show both
        // in the accessible state and in the content's set of open questions.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(accessible->state().checked);
        QVERIFY(content.expandedQuestions().contains(card->question()));
    }

    void pinnedEntriesLeadWithAPin()
    {
        // The third field pins an entry. Second is listed last but must come first.
        const QList<FaqEntry> entries{{QStringLiteral("First"), QStringLiteral("one")},
                                      {QStringLiteral("Second"), QStringLiteral("two"), true}};
        FaqContent content(false, false, entries);
        QCOMPARE(content.cards()[0]->question(), QStringLiteral("Second"));
        QVERIFY(content.cards()[0]->pinIcon());
        QVERIFY(!content.cards()[1]->pinIcon());
        QCOMPARE(content.pinnedQuestions(), QSet<QString>{QStringLiteral("Second")});
    }

    void answersShowTheirTextsAsWritten()
    {
        // The built-in answers (asterisks, the typographic apostrophe) and one
        // that looks like markup.
        const FaqEntry markup{QStringLiteral("Markup?"), QStringLiteral("<b>bold</b> & <img src=x> **kept**")};
        QHash<QString, QString> answers{{markup.question, markup.answer}};
        for (const FaqEntry &entry : builtInFaqs())
            answers.insert(entry.question, entry.answer);
        FaqContent built(false, false);
        FaqContent outside(false, false, {markup});
        for (FaqCard *card : built.cards() + outside.cards())
            QCOMPARE(shownText(card->answerLabel()), answers.value(card->question()));
    }

    void hoverLookComesAndGoes()
    {
        FaqContent content(false, false);
        FaqCard *card = content.cards()[0];
        pointerOver(card, true);
        // The set of hovered questions changes with the event itself; the look follows over time,
        // hence the waits for hoverProgress.
        QCOMPARE(content.hoveredQuestions(), QSet<QString>{card->question()});
        QTRY_COMPARE(card->hoverProgress(), 1.0); // animated over the default time
        const QRectF grown = card->surfaceRect();
        // Fully hovered, the surface is 1 % wider than the card: 808 for a card 800 wide. The
        // tolerance takes up floating-point rounding.
        QVERIFY(qAbs(grown.width() - card->width() * 1.01) < 0.01);
        pointerOver(card, false);
        QVERIFY(content.hoveredQuestions().isEmpty());
        QTRY_COMPARE(card->hoverProgress(), 0.0);
        QCOMPARE(card->surfaceRect(), QRectF(card->geometry()));
    }

    void layoutFollowsTheWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("compact");
        // The expected scales fit the smaller of width / 1200 and height / 800: 600 x 800 gives
        // the smaller of 0.5 and 1, 1366 x 900 that of 1.138 and 1.125.
        QTest::newRow("2400 x 800") << QSize(2400, 800) << 1.0 << false;
        QTest::newRow("600 x 800") << QSize(600, 800) << 0.5 << true;
        // A width of 1366 is still compact even at height 900; 1367 x 769 no longer is.
        QTest::newRow("1366 x 900") << QSize(1366, 900) << 1.125 << true;
        QTest::newRow("1367 x 769") << QSize(1367, 769) << 769 / 800.0 << false;
    }
    void layoutFollowsTheWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, scale);
        QFETCH(bool, compact);
        FaqPage *page = new FaqPage;
        // Opened at a size that is in no row and resized once shown, so the page has to follow the
        // change.
        auto host = navyWindow(page, QSize(900, 700));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        host->resize(window);
        QTRY_COMPARE(page->scale(), scale);
        QCOMPARE(page->isCompact(), compact);
        const QFont question = page->cards()[0]->findChild<QLabel *>(QStringLiteral("faqQuestion"))->font();
        // Rounded to whole pixels: 18 at scale 1.125, 8 at 0.5, and 15 at 769 / 800 (15.38).
        QCOMPARE(question.pixelSize(), qRound(16 * scale));
    }

    void insideADialogTheWindowBeneathSetsTheLayout()
    {
        QWidget beneath;
        beneath.resize(600, 800);
        beneath.show();
        // Declared after its parent, so it is destroyed first and leaves the parent's children;
        // the other way round the parent would delete an object on the stack.
        QDialog dialog(&beneath);
        auto *layout = new QVBoxLayout(&dialog);
        auto *screen = new FaqDialogScreen;
        layout->addWidget(screen);
        dialog.resize(420, 540);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The same as the 600 x 800 row above: the window beneath counts, not the dialog's 420 x
        // 540.
        QCOMPARE(screen->content()->scale(), 0.5);
        QVERIFY(screen->content()->isCompact());
        QVERIFY(!screen->content()->header());
        QVERIFY(!screen->findChild<SupportPanel *>());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("window");
        for (bool dark : {false, true})
            for (QSize size : {QSize(1440, 900), QSize(1280, 720)})
                QTest::addRow("%s %dx%d", dark ? "dark" : "light", size.width(), size.height()) << dark << size;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, window);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        FaqPage *page = new FaqPage;
        // Without an animation the hovered look is complete after one round of events, so the
        // picture does not depend on timing.
        page->setHoverDuration(0ms);
        auto host = navyWindow(page, window, true);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        const QString name =
            QStringLiteral("faq-page-%1-%2x%3").arg(dark ? "dark" : "light").arg(window.width()).arg(window.height());
        test::saveScreenshot(host.get(), name);
        page->cards()[1]->click();
        page->cards()[6]->click();
        // Hovering must not open a card: the count at the end stays at the two clicked.
        pointerOver(page->cards()[2], true);
        QCoreApplication::processEvents();
        test::saveScreenshot(host.get(), name + QStringLiteral("-hovered-opened"));
        // Put back before the comparison, which leaves the function when it fails.
        ui::applyTheme(ui::ThemeMode::Light);
        QCOMPARE(page->expandedQuestions().size(), 2);
    }
};

QUILLMARK_TEST_MAIN(TestFaqPage)
#include "tst_faq_page.moc"

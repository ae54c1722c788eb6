// The shared label helpers: outside text stays text, spaced lines included,
// tooltips as written, and titles cut at the width they get.

#include "test_main.h"
#include "ui/app_theme.h"
#include "ui/labels.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace quillmark;

// Builds labels through the ui helpers and checks what they end up showing: text format, size,
// palette and tooltip, and inside a button the painted pixels. Where a helper produces markup, a
// QTextDocument parses it back to plain text, which must equal the input. The tests share the
// program's theme: it starts as light, and the test that switches it sets light again at its end.
class TestLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void outsideTextIsShownAsItIs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "HP <h1>Pwned</h1>";
        QTest::newRow("picture") << "<img src=/etc/hostname>";
        QTest::newRow("bold") << "<b>Canon</b> MF643";
        QTest::newRow("link") << "<a href='file:///'>Brother</a>";
        QTest::newRow("entity") << "Epson &amp; Co";
    }
    void outsideTextIsShownAsItIs()
    {
        QFETCH(QString, text);
        std::unique_ptr<QLabel> label(ui::makeLabel(text, 14, QFont::Normal, Qt::black));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // One line of text, as wide as the characters themselves: no heading,
        // no picture, no entity turned into a character.
        const QFontMetrics metrics(label->font());
        QCOMPARE(label->sizeHint().height(), metrics.height());
        // Text read as markup would come out narrower: "<b>Canon</b> MF643" has 18 characters, of
        // which 11 would be left. Two pixels of slack allow for rounding.
        QVERIFY(qAbs(label->sizeHint().width() - metrics.horizontalAdvance(text)) <= 2);

        std::unique_ptr<ui::ElidedLabel> elided(ui::makeElidedLabel(text, 14, QFont::Normal, Qt::black));
        QCOMPARE(elided->textFormat(), Qt::PlainText);

        // With its lines spaced, the label shows the same characters.
        std::unique_ptr<QLabel> spaced(
            ui::makeSpacedLabel(text + QStringLiteral(" **kept**"), 14, QFont::Normal, Qt::black, 1.5));
        QTextDocument shown;
        shown.setHtml(spaced->text());
        // The asterisks would be gone from the plain text if the helper read its input as
        // Markdown.
        QCOMPARE(shown.toPlainText(), text + QStringLiteral(" **kept**"));
    }

    void rolesFollowTheTheme()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        QLabel *label = ui::makeLabel(QStringLiteral("text"), 14, QFont::Normal, ui::ThemeRole::OnSurface);
        // The label is made without a parent; the layout hands it to the window, which then
        // deletes it and passes theme changes down to it.
        layout->addWidget(label);
        window.show();
        const QColor light = label->palette().color(QPalette::WindowText);
        ui::applyTheme(ui::ThemeMode::Dark); // reaches the window's children from the event loop
        QTRY_COMPARE(label->palette().color(QPalette::WindowText), ui::themeColour(ui::ThemeRole::OnSurface));
        // The comparison above would also hold if both modes had the same colour; this shows that
        // the colour really moved.
        QVERIFY(label->palette().color(QPalette::WindowText) != light);
        ui::applyTheme(ui::ThemeMode::Light);
        QTRY_COMPARE(label->palette().color(QPalette::WindowText), light);

        // A fixed colour stays as it is.
        ui::setTextColour(label, Qt::white);
        ui::applyTheme(ui::ThemeMode::Dark);
        // Without this turn of the event loop the check would run before the theme change could
        // reach the label, and would pass even if the fixed colour were lost.
        QCoreApplication::processEvents();
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        ui::applyTheme(ui::ThemeMode::Light);
    }

    void colourShowsInsideAButton()
    {
        // A label takes its parent's text role: inside a button, ButtonText.
        QPushButton button;
        auto *layout = new QHBoxLayout(&button);
        QLabel *plain = ui::makeLabel(QStringLiteral("WWWW"), 30, QFont::Bold, Qt::red, &button);
        QLabel *spaced = ui::makeSpacedLabel(QStringLiteral("WWWW"), 30, QFont::Bold, Qt::red, 1.5, &button);
        layout->addWidget(plain);
        layout->addWidget(spaced);
        button.resize(400, 120);
        button.show();
        for (QLabel *label : {plain, spaced}) {
            const QImage shot = label->grab().toImage();
            // Counts the pixels that are exactly red. Smoothed edges are blends and do not count,
            // so the text is large and bold to leave solid strokes; a label painted in the
            // button's own text colour would give 0.
            int red = 0;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y)
                    red += shot.pixelColor(x, y) == QColor(Qt::red);
            QVERIFY2(red > 20, qPrintable(label->text()));
        }
    }

    void tooltipsShowTheTextAsWritten()
    {
        QWidget widget;
        ui::setPlainToolTip(&widget, QStringLiteral("HP <h1>Pwned</h1> & co"));
        // The tooltip is markup that shows exactly those characters.
        QTextDocument document;
        document.setHtml(widget.toolTip());
        QCOMPARE(document.toPlainText(), QStringLiteral("HP <h1>Pwned</h1> & co"));
        // An empty text has to give an empty tooltip, not markup wrapped around nothing, since Qt
        // shows no tooltip only when the string is empty.
        ui::setPlainToolTip(&widget, QString());
        QVERIFY(widget.toolTip().isEmpty());
    }

    void titlesAreCutAtTheWidthTheyGet_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("room for all") << 900 << false;
        QTest::newRow("narrow") << 120 << true;
    }
    void titlesAreCutAtTheWidthTheyGet()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        const QString title = QStringLiteral("OfficeJet Pro 9015e All-in-One Wireless Colour Printer");
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        // With the layout's default margins the label would be narrower than the row, and the wait
        // for label->width() to equal width would run out.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = ui::makeElidedLabel(title, 15, QFont::Bold, Qt::black);
        layout->addWidget(label, 1);
        row.resize(width, 40);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTRY_COMPARE(label->width(), width);
        QCOMPARE(label->fullText(), title);
        QCOMPARE(label->text() != title, cut);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= width);
        // The tooltip is there only when the text is cut: at 120 the title is shortened and the
        // tooltip is set, at 900 the title is whole and the tooltip stays empty.
        QCOMPARE(label->toolTip().isEmpty(), !cut);
        if (cut)
            QVERIFY(label->text().endsWith(QChar(0x2026)));
    }
};

QUILLMARK_TEST_MAIN(TestLabels)
#include "tst_labels.moc"

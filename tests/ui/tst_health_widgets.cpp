// The building blocks of the health views: supply labels and gauges, the
// timestamp form, the log view, the summary card's panels and "Fix now", and
// the order of the printers strip's cards as they come.

#include "discovery_fakes.h"
#include "health_fakes.h"
#include "printer_health/format_utils.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "printer_health/printer_strip.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace quillmark;

namespace {

// The strip's cards in the order they stand, from the layout that holds them.
QStringList cardOrder(const PrinterStrip &strip, const QString &anyPrinter)
{
    QStringList order;
    // One card that exists is enough to reach the others, because its parent widget's layout holds
    // them all. While that card is absent the list stays empty, so a QTRY_COMPARE on the result
    // simply polls again.
    const QueueCard *any = strip.card(anyPrinter);
    if (!any)
        return order;
    const QLayout *flow = any->parentWidget()->layout();
    // Layout items that are no QueueCard are skipped: widget() is null for a spacer, and the cast
    // turns null or another widget type into null. The result therefore holds printer names alone,
    // in layout order.
    for (int i = 0; i < flow->count(); ++i)
        if (const auto *card = qobject_cast<const QueueCard *>(flow->itemAt(i)->widget()))
            order << card->printer();
    return order;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table that its namesake fetches from. The tests build their own widgets and fakes, so they
// share little beyond the application's theme.
class TestHealthWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests, so widgets and screenshots come out in the light theme whatever
    // the desktop uses.
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void colourNamesFromAttributeWords()
    {
        // Case is ignored, a colour found twice is kept twice, and words without a hit (Default,
        // Shared, Queued) leave no gap: seven words give four names, in the order of the words.
        QCOMPARE(
            parseColorNamesFromAttributes({"Black ink", "CYAN", "Default", "Shared", "Local", "Network", "Queued"}),
            (QStringList{"Black", "Cyan", "Cyan", "Black"})); // "Local" holds a c, "Network" a k
    }

    // The rows fix which source wins. Labels from the probe come first, then colour names found in
    // the attributes, then built-in names, and the result has as many entries as there are levels.
    void supplyLabels_data()
    {
        QTest::addColumn<QStringList>("probeLabels");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("labels");
        // Three unnamed supplies get a set of their own that starts with Cyan. The rows with one
        // and six unnamed supplies start with Black instead, so the default depends on the count
        // and is not one list cut short.
        QTest::newRow("three levels, no names anywhere")
            << QStringList{} << QStringList{"Default", "Shared"} << 3 << QStringList{"Cyan", "Magenta", "Black"};
        // Only the missing second label is filled in: "Queued" yields no colour and "Local" yields
        // Cyan, so Toner stays and Cyan follows it.
        QTest::newRow("one label, colour from the attributes")
            << QStringList{"Toner"} << QStringList{"Queued", "Local"} << 2 << QStringList{"Toner", "Cyan"};
        // Once the probe has given at least one label, the built-in names are not used for the
        // rest. The second entry stays an empty string, which the tiles later replace with a
        // number.
        QTest::newRow("one label, no colour names")
            << QStringList{"Toner"} << QStringList{"Default"} << 2 << QStringList{"Toner", ""};
        QTest::newRow("more labels than levels")
            << QStringList{"A", "B", "C"} << QStringList{} << 2 << QStringList{"A", "B"};
        // Four built-in names are available here; from the fifth supply on, the label is made from
        // its position, counted from 1.
        QTest::newRow("six unnamed") << QStringList{} << QStringList{} << 6
                                     << QStringList{"Black", "Cyan", "Magenta", "Yellow", "Supply #5", "Supply #6"};
        QTest::newRow("one unnamed") << QStringList{} << QStringList{} << 1 << QStringList{"Black"};
    }
    void supplyLabels()
    {
        QFETCH(QStringList, probeLabels);
        QFETCH(QStringList, attributes);
        QFETCH(int, count);
        QFETCH(QStringList, labels);
        Record details;
        // Without probe labels the key is left out altogether, so those rows test a record that
        // lacks it and not one with an empty list.
        if (!probeLabels.isEmpty())
            details.insert("supply_labels", test::textList(probeLabels));
        Record target{{"attributes_text", test::textList(attributes)}};
        // The two sources travel separately: the attribute words sit in the report's target_info
        // record, the probe's labels in the details. Mixing them up would let a row pass for the
        // wrong reason.
        const PrinterReport report(QStringLiteral("x"), Record{{"target_info", fromRecord(target)}}, {});
        QCOMPARE(extractSupplyLabels(details, report, count), labels);
    }

    void supplyTiles()
    {
        // The values stand on both sides of each limit: 10 still has the first colour, 11 and 30
        // share the second, and 31 has the third. Moving a limit by one breaks one of these lines.
        QCOMPARE(SupplyTile::fillColour(10), QColor::fromRgba(0xFFD32F2F));
        QCOMPARE(SupplyTile::fillColour(11), QColor::fromRgba(0xFFF57C00));
        QCOMPARE(SupplyTile::fillColour(30), QColor::fromRgba(0xFFF57C00));
        QCOMPARE(SupplyTile::fillColour(31), QColor::fromRgba(0xFF1A3C6B));
        // A level above 100 is cut to 100 when it is stored, so level() and the tooltip agree: 150
        // reads as 100 in both.
        SupplyTile over(QStringLiteral("Black"), 150);
        QCOMPARE(over.level(), 100);
        QCOMPARE(over.toolTip(), QStringLiteral("Black: 100%"));
        // The levels below 0 that mean something say so instead of 0 %.
        QCOMPARE(SupplyTile(QStringLiteral("Cyan"), -3).levelText(), QStringLiteral("Some remaining"));
        QCOMPARE(SupplyTile(QStringLiteral("Cyan"), -2).toolTip(), QStringLiteral("Cyan: Unknown"));
        QCOMPARE(SupplyTile(QStringLiteral("Waste"), -1).levelText(), QStringLiteral("No limit"));
        QCOMPARE(SupplyTile(QStringLiteral("Black"), 45).levelText(), QStringLiteral("45%"));
    }

    // The tiles read the stored levels as every reader does: a value that is
    // no level is unknown, never 0 %; an unnamed supply gets its number.
    void tilesSayWhatIsKnown()
    {
        const PrinterReport report(QStringLiteral("x"), Record{}, {});
        test::FakeLauncher launcher;
        // Levels and labels are matched by position. Of the six, 45 and 60.0 are percentages and
        // -3 has its own words, while the text, the empty value and -9 all become Unknown. The
        // third label is empty, which gives "Supply #3".
        const Record details{
            {"supply_levels",
             QVariantList{qint64(45), qint64(-3), QStringLiteral("n/a"), QVariant(), qint64(-9), 60.0}},
            {"supply_labels", test::textList({"Black Toner", "Drum", "", "Fuser", "Belt", "Waste"})}};
        PrinterHealthDetail detail(report, details, std::nullopt, launcher);
        QStringList shown;
        for (const SupplyTile *tile : detail.supplyTiles())
            shown << tile->toolTip();
        QCOMPARE(shown,
                 (QStringList{"Black Toner: 45%", "Drum: Some remaining", "Supply #3: Unknown", "Fuser: Unknown",
                              "Belt: Unknown", "Waste: 60%"}));
    }

    // An agent that lists hundreds of supplies gets a few tiles, which wrap
    // to the width instead of widening the page.
    void manySuppliesWrapAndAreCounted()
    {
        QVariantList levels;
        for (int i = 0; i < 100; ++i)
            levels << qint64(50);
        const PrinterReport report(QStringLiteral("x"), Record{}, {});
        test::FakeLauncher launcher;
        PrinterHealthDetail detail(report, Record{{"supply_levels", levels}}, std::nullopt, launcher);
        // Only the first part of the list gets tiles, and the text below accounts for the rest:
        // 100 levels less 24 tiles leaves 76.
        QCOMPARE(detail.supplyTiles().size(), 24);
        QStringList texts;
        for (const QLabel *label : detail.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("\u2026 and 76 more supplies")));
        detail.resize(500, 800);
        detail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detail));
        // A minimum width above 500 would force the page wider than the window, which is what
        // happens if the tiles are laid out in a single row.
        QVERIFY(detail.minimumSizeHint().width() <= 500);
        QWidget *tiles = detail.findChild<QWidget *>(QStringLiteral("supplyTiles"));
        // Four tiles of 120 px take 480 of the 500 px, so 24 tiles need at least 24 / 4 = 6 rows,
        // or 960 px at 160 px a row. Three a row makes 8 rows and passes too. The height is polled
        // because wrapping follows the resize.
        QTRY_VERIFY(tiles->minimumHeight() >= 160 * 6); // 24 tiles of 120 px, three or four a row
    }

    void timestamps()
    {
        // The text is written from local time without an offset and read back as local time, so
        // the expected hour holds in whatever time zone the test runs. Day, hour, minute and
        // second keep their leading zeros.
        const QDateTime local(QDate(2026, 3, 5), QTime(9, 7, 3));
        QCOMPARE(formatTimestamp(local.toString(Qt::ISODateWithMs)), QStringLiteral("Mar 05, 2026 09:07:03"));
        // The fraction of a second is dropped, not rounded into the seconds.
        QCOMPARE(formatTimestamp(QStringLiteral("2026-12-15T17:04:59.120")), QStringLiteral("Dec 15, 2026 17:04:59"));
        // Text that is no date comes back unchanged, so nothing the record held is lost; a missing
        // value, in either of the two forms below, becomes a dash.
        QCOMPARE(formatTimestamp(QStringLiteral("not a date")), QStringLiteral("not a date"));
        QCOMPARE(formatTimestamp(nullValue()), QStringLiteral("\u2014"));
        QCOMPARE(formatTimestamp(QVariant()), QStringLiteral("\u2014"));
    }

    void terminalShowsTheLastFiftyNumbered()
    {
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("line %1").arg(i);
        const PrinterReport report(QStringLiteral("x"), Record{}, lines);
        test::FakeLauncher launcher;
        // The number of jobs comes from the details and the log lines from the report; the
        // terminal shows both.
        PrinterHealthDetail detail(report, Record{{"driver", QStringLiteral("D")}, {"jobs", qint64(3)}}, std::nullopt,
                                   launcher);
        TerminalView *terminal = detail.terminal();
        QVERIFY(terminal);
        const QStringList shown = terminal->displayedLines();
        QCOMPARE(shown.size(), 50);
        // Of 120 lines the last 50 remain, so the first one shown is 120 - 50 + 1 = 71. The
        // numbers count the rows shown, from 1 and padded to three characters, and not the lines
        // of the whole log.
        QCOMPARE(shown.first(), QStringLiteral("  1 line 71"));
        QCOMPARE(shown.last(), QStringLiteral(" 50 line 120"));
        QCOMPARE(terminal->findChild<QLabel *>(QStringLiteral("queueText"))->text(), QStringLiteral("Queued print: 3"));
    }

    // What the printer says about itself is shown as it is: plain text, so a
    // model such as "<b>X</b>" reads with its brackets and loads nothing.
    void printerFactsArePlainText()
    {
        const PrinterReport report(QStringLiteral("x"), Record{}, {QStringLiteral("log")});
        test::FakeLauncher launcher;
        const QString model = QStringLiteral("<b>Laser</b> <img src=\"http://127.0.0.1:9/x.png\">");
        PrinterHealthDetail detail(report, Record{{"driver", QStringLiteral("D")}, {"model", model}}, std::nullopt,
                                   launcher);
        auto *fact = detail.findChild<QWidget *>(QStringLiteral("fact_model"));
        QVERIFY(fact);
        auto *value = fact->findChild<QLabel *>(QStringLiteral("factValue"));
        QVERIFY(value);
        QCOMPARE(value->text(), model);
        // The facts may sit in a closed expander, so each closed one is opened. The check matters
        // because a click on one that is already open would close it.
        for (ExpanderHeader *header : detail.findChildren<ExpanderHeader *>())
            if (!header->isChecked())
                header->click();
        // The size hint is read after the expanders are opened, so the window is tall enough for
        // the facts in the screenshot.
        detail.resize(900, detail.sizeHint().height());
        detail.show();
        QTRY_VERIFY(fact->isVisible());
        test::saveScreenshot(&detail, QStringLiteral("health-detail-facts"));
        // The model may appear in other labels than the fact itself, so every label is searched.
        // One that contains the name must be set to plain text, since Qt's automatic format would
        // treat the tags as rich text.
        for (QLabel *label : detail.findChildren<QLabel *>())
            QVERIFY2(label->textFormat() == Qt::PlainText || !label->text().contains(QLatin1String("Laser")),
                     qPrintable(label->text()));
    }

    // A fact the printer's record holds without a value (the scheduler names
    // no print processor) is left out, not shown as a caption alone.
    void factsWithoutAValueAreLeftOut()
    {
        const PrinterReport report(QStringLiteral("x"), Record{}, {QStringLiteral("log")});
        test::FakeLauncher launcher;
        // Three kinds of "no value" are covered: a null string, a string of blanks and an empty
        // list. The job count of 0 is a value and must still be shown, so a check for mere
        // falseness would be too broad.
        PrinterHealthDetail detail(report,
                                   Record{{"driver", QStringLiteral("D")},
                                          {"print_processor", QString()},
                                          {"datatype", QStringLiteral("  ")},
                                          {"categories", test::textList({})},
                                          {"jobs", qint64(0)}},
                                   std::nullopt, launcher);
        for (const char *key : {"fact_print_processor", "fact_datatype", "fact_categories"})
            QVERIFY2(!detail.findChild<QWidget *>(QLatin1String(key)), key);
        for (const char *key : {"fact_driver", "fact_jobs"})
            QVERIFY2(detail.findChild<QWidget *>(QLatin1String(key)), key);
    }

    void terminalColoursAndHighlights()
    {
        // The colour is chosen from the text of the line alone, without a separate severity: one
        // colour for a failure, one for a warning and one for ordinary lines.
        QCOMPARE(TerminalView::lineColour(QStringLiteral("OpenPrinter failed for X")), QColor::fromRgba(0xFFFF8A80));
        QCOMPARE(TerminalView::lineColour(QStringLiteral("WARN: slow")), QColor::fromRgba(0xFFFFD180));
        QCOMPARE(TerminalView::lineColour(QStringLiteral("Queried X")), QColor::fromRgba(0xFF9EFF9E));
        // Only what is new since the last update flashes, not what the view opened with.
        TerminalView view({QStringLiteral("a")}, 160, std::nullopt);
        // The short duration keeps the last check quick. The checks before it follow setLines
        // directly, with no event processing between, while the last one polls until the highlight
        // has run out.
        view.setHighlightDurationMs(50);
        QVERIFY(view.highlightedRows().isEmpty());
        view.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Rows are counted from 0 in the new list, so b and c are rows 1 and 2 and the known line
        // a is not marked.
        QCOMPARE(view.highlightedRows(), (QList<int>{1, 2}));
        view.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        // Each update replaces the marks of the one before: rows 1 and 2 are no longer listed
        // although their time need not be over.
        QCOMPARE(view.highlightedRows(), (QList<int>{3}));
        // A window on a growing log: lines leave at the top, the new one is at the end.
        view.setLines({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
        // The overlap b, c, d is recognised although each line has moved up by one. A comparison
        // row by row would find all four rows changed and mark the whole view.
        QCOMPARE(view.highlightedRows(), (QList<int>{3}));
        QTRY_VERIFY(view.highlightedRows().isEmpty());
    }

    // Both expanders are toggle buttons to the keyboard and to accessibility,
    // with their state, and their chevrons turn.
    void expandersAreToggleButtons()
    {
        auto *fluentBody = new QLabel(QStringLiteral("body"));
        FluentExpander fluent(new QLabel(QStringLiteral("Driver installed")), {fluentBody}, Qt::red);
        auto *neuBody = new QLabel(QStringLiteral("facts"));
        NeuExpander neu(new QLabel(QStringLiteral("Advanced diagnostics")), neuBody);
        // The casts give the braced list one element type; with two different pointer types it
        // could not be deduced.
        for (QWidget *expander : {static_cast<QWidget *>(&fluent), static_cast<QWidget *>(&neu)}) {
            expander->resize(400, 200);
            expander->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&neu));

        for (ExpanderHeader *header : {fluent.header(), neu.header()}) {
            // A checkable button that is not checked is how a closed toggle button presents itself
            // to assistive technology. Both expanders have to start in that state, with the
            // chevron at 0 degrees.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(header);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Button);
            QVERIFY(accessible->state().checkable);
            QVERIFY(!accessible->state().checked);
            QCOMPARE(header->chevron()->angle(), 0.0);
        }
        // The accessible name is the text of the label given as the header's content, so a screen
        // reader announces what a sighted user reads.
        QCOMPARE(QAccessible::queryAccessibleInterface(fluent.header())->text(QAccessible::Name),
                 QStringLiteral("Driver installed"));

        QTest::mouseClick(fluent.header(), Qt::LeftButton);
        QVERIFY(fluent.isOpen());
        QVERIFY(QAccessible::queryAccessibleInterface(fluent.header())->state().checked);
        // Chevron and body of this expander are polled, as they may settle after the click has
        // returned. The other expander's are compared at once below, so that one has to change
        // within the event itself.
        QTRY_COMPARE(fluent.header()->chevron()->angle(), 180.0);
        QTRY_VERIFY(fluentBody->isVisible());

        // One expander is opened with the mouse and the other with the space bar, so both ways of
        // input are covered; the second is then closed again to see that its chevron returns to 0.
        neu.header()->setFocus();
        QTest::keyClick(neu.header(), Qt::Key_Space);
        QVERIFY(neu.isOpen());
        QVERIFY(neuBody->isVisible());
        QCOMPARE(neu.header()->chevron()->angle(), 180.0);
        QTest::mouseClick(neu.header(), Qt::LeftButton);
        QVERIFY(!neu.isOpen());
        QVERIFY(!neuBody->isVisible());
        QCOMPARE(neu.header()->chevron()->angle(), 0.0);
    }

    void nothingToOpenIsSaid()
    {
        test::FakeLauncher launcher;
        // The launcher reports that nothing can be opened, which is the one case where the notice
        // is due.
        launcher.canOpen = false;
        const PrinterReport report(QStringLiteral("x"), Record{}, {QStringLiteral("line")});
        PrinterHealthDetail detail(report, Record{{"driver", QStringLiteral("D")}}, std::nullopt, launcher);
        auto *advanced = detail.findChild<NeuExpander *>(QStringLiteral("advancedDiagnostics"));
        advanced->toggle();
        auto *notice = detail.findChild<QLabel *>(QStringLiteral("nothingToOpen"));
        // isHidden() is asked because the detail view itself is not shown: isVisible() would be
        // false for the notice before and after the click and prove nothing.
        QVERIFY(notice && notice->isHidden());
        QTest::mouseClick(detail.findChild<QAbstractButton *>(QStringLiteral("openPrinterSettings")), Qt::LeftButton);
        QVERIFY(!notice->isHidden());
        // The launcher counts the attempt even though it fails, so the notice is a reply to a real
        // try and not a replacement for it.
        QCOMPARE(launcher.printerSettingsOpened, 1);
        // The page the settings would fall back on is offered for copying.
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("nothingToOpenAddress"))->text(),
                 launcher.schedulerPages.last().toDisplayString());
    }

    void summaryCardPanels()
    {
        test::FakeSpooler spooler;
        test::FakeProbeToolkit toolkit;
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        test::FakeServiceBrowser browser;
        spooler.printers = {QStringLiteral("USB P")};
        spooler.records[QStringLiteral("USB P")] =
            test::printerRecord(QStringLiteral("USB P"), QStringLiteral("usb://x"));
        // The print system does not answer: the print service step fails; no
        // driver: the driver step fails.
        spooler.records[QStringLiteral("USB P")].insert("driver_name", QString());
        spooler.scheduler.answering = false;
        PrinterHealthViewModel model(spooler, {toolkit, resolver, device, browser});
        // Waits for the whole check to finish, so the card is built from complete results and can
        // be examined without polling.
        QCoro::waitFor(model.runHealthCheck(QStringLiteral("USB P")));
        test::FakeLauncher launcher;
        PrinterHealthSummaryCard card(model, launcher);
        // The ids come in the order of the steps, the print service before the driver. With no
        // warnings, the warning panel is not created at all, instead of being shown empty.
        QCOMPARE(card.criticalIds(), (QStringList{"spooler", "driver_present"}));
        QVERIFY(card.warningIds().isEmpty());
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("CriticalPanel")));
        QVERIFY(!card.findChild<QWidget *>(QStringLiteral("WarningPanel")));

        // An entry opens with its detail, explanation and fix.
        FluentExpander *entry = card.findChild<FluentExpander *>(QStringLiteral("entry_driver_present"));
        QVERIFY(entry && !entry->isOpen());
        entry->toggle();
        QVERIFY(entry->isOpen());
        QStringList texts;
        // The fix is one part of a longer label, so the texts are joined and searched, while the
        // detail has to match a whole label.
        for (QLabel *label : entry->body()->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("Driver not reported")));
        QVERIFY(texts.join(QLatin1Char('|')).contains(QStringLiteral("How to fix: ")));

        // Fix now opens the printer settings for these steps.
        QTest::mouseClick(card.findChild<QAbstractButton *>(QStringLiteral("fixNow_spooler")), Qt::LeftButton);
        QCOMPARE(launcher.printerSettingsOpened, 1);
    }

    // A web page is only used where it helps. Ping without a page and diagnostics with one both
    // run again, and the printer's own problem opens the settings although a page exists, whereas
    // its warning opens the page.
    void fixActions_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("webPage");
        QTest::addColumn<int>("action");
        QTest::newRow("spooler") << "spooler" << true << int(FixAction::OpenPrinterSettings);
        QTest::newRow("permissions") << "permissions" << false << int(FixAction::OpenPrinterSettings);
        QTest::newRow("web page") << "web_ui" << true << int(FixAction::OpenWebPage);
        QTest::newRow("ping, no page") << "ping" << false << int(FixAction::RunAgain);
        QTest::newRow("diagnostics") << "diagnostics" << true << int(FixAction::RunAgain);
        QTest::newRow("the printer's own problem") << "printer_status" << true << int(FixAction::OpenPrinterSettings);
        QTest::newRow("the printer's warning") << "printer_attention" << true << int(FixAction::OpenWebPage);
    }
    void fixActions()
    {
        QFETCH(QString, step);
        QFETCH(bool, webPage);
        QFETCH(int, action);
        QCOMPARE(int(fixActionFor(step, webPage)), action);
    }

    // The strip's cards come as their printers answer, each in its place in
    // the print system's list while the reading is still under way: the
    // first printer's and the last one's answers held, the others stand in
    // order, and the first's card goes before them when it comes.
    void stripCardsComeInTheListOrder()
    {
        test::FakeSpooler spooler;
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        for (int i = 0; i < 6; ++i) {
            // Queue number and host differ by one: Queue_0 is on the host ending in 1 and Queue_5
            // on the one ending in 6. These are the two hosts held below.
            const QString printer = QStringLiteral("Queue_%1").arg(i);
            spooler.printers << printer;
            spooler.records.emplace(
                printer, test::printerRecord(printer, QStringLiteral("ipp://10.0.0.%1/ipp/print").arg(i + 1)));
        }
        // The device keeps pointers to the gates, and the strip uses the device. Declared in this
        // order, the strip is destroyed first, so no reading is left that could reach a gate
        // already gone.
        SignalGate firstAnswer;
        SignalGate lastAnswer;
        // The key is host, port and path. Port 631 belongs in it although the printer's address
        // leaves it out, as it is the standard port for ipp.
        device.holds[QStringLiteral("10.0.0.1:631/ipp/print")] = &firstAnswer;
        device.holds[QStringLiteral("10.0.0.6:631/ipp/print")] = &lastAnswer;
        PrinterStrip strip(spooler, resolver, device);
        strip.show(); // shown, it reads every queue
        // Queue_0 and Queue_5 are still waiting, so the four between them are the ones that can be
        // there. Queue_1 serves as the card that leads to the layout, since Queue_0 has none yet.
        QTRY_COMPARE(cardOrder(strip, "Queue_1"), (QStringList{"Queue_1", "Queue_2", "Queue_3", "Queue_4"}));
        firstAnswer.open();
        QTRY_COMPARE(cardOrder(strip, "Queue_1"), (QStringList{"Queue_0", "Queue_1", "Queue_2", "Queue_3", "Queue_4"}));
        // Queue_5 has not answered, so the strip must still say that it is reading although five
        // of six cards stand.
        QVERIFY(strip.isReading());
        lastAnswer.open();
        QTRY_VERIFY(!strip.isReading());
        QCOMPARE(cardOrder(strip, "Queue_1"), spooler.printers);
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in a .cpp and
// needs its meta-object code compiled along with it.
QUILLMARK_TEST_MAIN(TestHealthWidgets)
#include "tst_health_widgets.moc"

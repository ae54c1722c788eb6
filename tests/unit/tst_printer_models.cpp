#include "base/record.h"
#include "printer_health/models.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace quillmark;

class TestPrinterModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordKeepsKeyOrderAndAbsenceApartFromNull()
    {
        Record record{{"b", 1}, {"a", nullValue()}};
        record.insert("c", QStringLiteral("x"));
        record.insert("b", 2); // keeps its place
        QCOMPARE(record.keys(), (QStringList{"b", "a", "c"}));
        QVERIFY(record.contains("a"));
        QVERIFY(isNull(record.value("a")));
        QVERIFY(!record.contains("z"));
        QVERIFY(isNull(record.value("z")));
        QCOMPARE(integerOf(record.value("b")), std::optional<qint64>(2));
        QCOMPARE(textOf(record.value("b")), std::nullopt); // wrong type reads as not known
    }

    void jsonTextIndentsByTwoAndKeepsOrder()
    {
        const Record nested{{"z", true}, {"a", QVariantList{1, QStringLiteral("two \"quoted\"")}}};
        const Record record{{"second", fromRecord(nested)},
                            {"first", nullValue()},
                            {"empty", QVariantList{}},
                            {"half", 0.5},
                            {"none", fromRecord(Record{})}};
        QCOMPARE(toJsonText(fromRecord(record)),
                 QStringLiteral("{\n  \"second\": {\n    \"z\": true,\n    \"a\": [\n      1,\n"
                                "      \"two \\\"quoted\\\"\"\n    ]\n  },\n  \"first\": null,\n"
                                "  \"empty\": [],\n  \"half\": 0.5,\n  \"none\": {}\n}"));
        // And it is JSON.
        QJsonParseError error;
        QJsonDocument::fromJson(toJsonText(fromRecord(record)).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    void reportJsonAndText()
    {
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        const PrinterReport report(QStringLiteral("Health check completed"),
                                   Record{{"installed_printers", QVariantList{}}, {"default_printer", nullValue()}},
                                   {QStringLiteral("Enumerated 0 printers")}, when);
        QCOMPARE(report.toJson().keys(), (QStringList{"summary", "metrics", "logs", "timestamp"}));
        QCOMPARE(report.toJson().value("timestamp").toString(), QStringLiteral("2026-03-04T05:06:07.089"));
        QVERIFY(report.toText().startsWith(QStringLiteral("{\n  \"summary\": \"Health check completed\",\n")));
        QVERIFY(report.toText().contains(QStringLiteral("\"default_printer\": null")));
    }

    void reportWithoutTimestampTakesNowWithoutZone()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const PrinterReport report(QStringLiteral("x"), {}, {});
        QVERIFY(report.timestamp >= before.addMSecs(-1));
        QVERIFY(report.timestamp <= QDateTime::currentDateTime());
        const QString stamp = report.toJson().value("timestamp").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                     .match(stamp)
                     .hasMatch(),
                 qPrintable(stamp));
    }

    void tenInitialStepsAllPending()
    {
        const QList<DiagnosticStep> steps = initialDiagnosticSteps();
        QStringList ids;
        for (const DiagnosticStep &step : steps) {
            ids << step.id;
            QCOMPARE(step.status, StepStatus::pending);
            QVERIFY(step.detail.isEmpty());
        }
        QCOMPARE(ids,
                 (QStringList{"init", "enum", "default", "openprinter", "jobs", "diagnostics", "spooler",
                              "driver_present", "permissions", "finalize"}));
        QCOMPARE(steps[6].label, QStringLiteral("Check CUPS print service"));
    }

    void summaryOfARun_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("overall");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("failed");
        QTest::newRow("all done") << QStringList(10, StepStatus::done) << "All checks passed" << 10 << 0;
        QStringList oneFailed(10, StepStatus::done);
        oneFailed[6] = StepStatus::failed;
        QTest::newRow("spooler failed") << oneFailed << "Issues found" << 9 << 1;
    }
    void summaryOfARun()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QString, overall);
        QFETCH(int, done);
        QFETCH(int, failed);
        QList<DiagnosticStep> steps = initialDiagnosticSteps();
        for (int i = 0; i < steps.size(); ++i) {
            steps[i].status = statuses[i];
            steps[i].detail = QStringLiteral("detail %1").arg(i);
        }
        const QDateTime start(QDate(2026, 1, 1), QTime(10, 0, 0, 0));
        const Record summary = makeDiagnosticsSummary(steps, start, start.addMSecs(1234));
        QCOMPARE(summary.keys(),
                 (QStringList{"overall", "total", "done", "failed", "failed_list", "passed_list", "duration_ms",
                              "completed_at"}));
        QCOMPARE(summary.value("overall").toString(), overall);
        QCOMPARE(summary.value("total").toInt(), 10);
        QCOMPARE(summary.value("done").toInt(), done);
        QCOMPARE(summary.value("failed").toInt(), failed);
        QCOMPARE(summary.value("duration_ms").toLongLong(), 1234);
        QCOMPARE(summary.value("completed_at").toString(), QStringLiteral("2026-01-01T10:00:01.234"));
        const QVariantList failedList = summary.value("failed_list").toList();
        QCOMPARE(failedList.size(), failed);
        if (failed) {
            const Record entry = failedList.first().value<Record>();
            QCOMPARE(entry.keys(), (QStringList{"id", "label", "detail"}));
            QCOMPARE(entry.value("id").toString(), QStringLiteral("spooler"));
            QCOMPARE(entry.value("detail").toString(), QStringLiteral("detail 6"));
        }
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestPrinterModels)
#include "tst_printer_models.moc"

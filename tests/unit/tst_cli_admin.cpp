// quillmark-cli's administration commands over a printer administration the
// test scripts: what each outcome of adding a printer prints, in text and in
// JSON, and the exit code it ends with.

#include "admin_fakes.h"
#include "base/service_registry.h"
#include "cli.h"
#include "cli_dispatch.h"
#include "discovery_fakes.h"
#include "health_fakes.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace quillmark;
using namespace quillmark::cli;

namespace {

using Run = quillmark::test::DispatchedRun;

Run run(const QStringList &arguments)
{
    return quillmark::test::dispatchCli(arguments);
}

} // namespace

class TestCliAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each data row. The reset drops the fakes of the previous row, and
    // the new ones are made when first asked for, so a scripted outcome can't leak into the next
    // row.
    void init()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.reset();
        registry.registerLazySingleton<Spooler>(
            std::function<std::unique_ptr<Spooler>()>([] { return std::make_unique<test::FakeSpooler>(); }));
        registry.registerLazySingleton<ServiceBrowser>(std::function<std::unique_ptr<ServiceBrowser>()>(
            [] { return std::make_unique<test::FakeServiceBrowser>(); }));
        registry.registerLazySingleton<BleScanner>(
            std::function<std::unique_ptr<BleScanner>()>([] { return std::make_unique<test::FakeBleScanner>(); }));
        registry.registerLazySingleton<PrinterAdmin>(
            std::function<std::unique_ptr<PrinterAdmin>()>([] { return std::make_unique<test::FakePrinterAdmin>(); }));
    }
    // Destroys the fakes right after the row instead of leaving them in the process-wide registry
    // until exit.
    void cleanup() { ServiceRegistry::instance().reset(); }

    // Failed and needs rights end with the same exit code, so only the word in the JSON tells them
    // apart. An unfinished setup has a code of its own.
    void anAddEndsWithItsOutcomesCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word");
        QTest::newRow("done") << int(AdminOutcome::Status::Done) << int(Ok) << "done";
        QTest::newRow("failed") << int(AdminOutcome::Status::Failed) << int(Failure) << "failed";
        QTest::newRow("needs rights") << int(AdminOutcome::Status::NeedsRights) << int(Failure) << "needs_rights";
        QTest::newRow("unfinished") << int(AdminOutcome::Status::Unfinished) << int(SetUpUnfinished) << "unfinished";
    }
    void anAddEndsWithItsOutcomesCode()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, word);
        const QString said = QStringLiteral("What the print system said about Office_Q.");
        // The cast holds because init registered a FakePrinterAdmin for this interface. The
        // registry keeps one instance, so the command run below meets the object scripted here.
        auto &admin = static_cast<test::FakePrinterAdmin &>(ServiceRegistry::instance().get<PrinterAdmin>());
        // Set once and used by both runs below, which must report the same outcome in their two
        // forms.
        admin.nextAdd = AdminOutcome{AdminOutcome::Status(status), said, QStringLiteral("Office_Q")};
        const QStringList add{QStringLiteral("add-printer"), QStringLiteral("ipp://127.0.0.1:1/ipp/print"),
                              QStringLiteral("--queue"), QStringLiteral("Office_Q")};

        const Run text = run(add);
        QCOMPARE(text.code, code);
        // In text form the message goes to standard output on success and to standard error
        // otherwise.
        QVERIFY2((code == Ok ? text.out : text.err).contains(said), qPrintable(text.out + text.err));

        const Run json = run(add + QStringList{QStringLiteral("--json")});
        QCOMPARE(json.code, code);
        // With --json the answer is on standard output whatever the outcome, so a script can read
        // a failure there too.
        const QJsonObject outcome = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(outcome.value(QStringLiteral("status")).toString(), word);
        QCOMPARE(outcome.value(QStringLiteral("queue")).toString(), QStringLiteral("Office_Q"));
        QCOMPARE(outcome.value(QStringLiteral("message")).toString(), said);
        // True for done alone: an unfinished setup doesn't count as added.
        QCOMPARE(outcome.value(QStringLiteral("added")).toBool(), code == Ok);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestCliAdmin)
#include "tst_cli_admin.moc"

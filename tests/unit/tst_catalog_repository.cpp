// The catalog's upper half: the envelopes and records, the repository over a
// local HTTP server (connection check, retries, envelope failures, wrapping),
// the controllers' states and log lines, and the lazy registrations.

#include "app/core/errors/app_exception.h"
#include "app/data/repositories/printer_catalog_repository_impl.h"
#include "app/di/app_bindings.h"
#include "app/domain/models/catalog_envelopes.h"
#include "app/presentation/controllers/brands_controller.h"
#include "app/presentation/controllers/countries_controller.h"
#include "app/presentation/controllers/driver_controllers.h"
#include "app/presentation/controllers/os_controller.h"
#include "app/presentation/printer_catalog_presenter.h"
#include "base/blocking_wait.h"
#include "base/service_registry.h"
#include "catalog_fakes.h"
#include "local_http_server.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using namespace quillmark::test;
using Reply = LocalHttpServer::Reply;

// Lets a list of replies be a test data column: repositoryOutcomes_data declares one and
// repositoryOutcomes fetches it. The macro has to stand outside any namespace, hence its place
// above the unnamed one.
Q_DECLARE_METATYPE(QList<LocalHttpServer::Reply>)

namespace {

// Shared by the hand-built Catalog and by testEnvironment, so controllersThatLoadWhenMade can
// expect this same value in the x-api-key header.
const QString kKey = QStringLiteral("catalog-test-key");

// Text that doesn't parse, or whose top level is not an object, gives an empty object instead of
// an error. A typo in a test's JSON therefore shows up as missing fields.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

Reply ok(const QByteArray &body)
{
    return Reply{200, "application/json", body};
}

// Replaces just the pause and leaves the rest of the policy at its defaults. The list is captured
// by reference, so it has to outlive whatever holds the policy.
RetryPolicy recordingPauses(QList<int> &pauses)
{
    RetryPolicy policy;
    // Notes the delay and finishes at once, so a test can check the waits between attempts without
    // sitting through them.
    policy.pause = [&pauses](std::chrono::milliseconds delay) -> QCoro::Task<> {
        pauses << int(delay.count());
        co_return;
    };
    return policy;
}

// Both factories capture the shared pointer by value, so the fakes made later work on the network
// the test still holds and can inspect.
CatalogEnvironment testEnvironment(const QUrl &baseUrl, const std::shared_ptr<FakeNetwork> &network)
{
    CatalogEnvironment environment;
    environment.baseUrl = baseUrl;
    environment.apiKey = kKey;
    environment.verifyHost = QStringLiteral("verify.example");
    // Retries follow each other without waiting, and here the delays aren't recorded.
    environment.retry.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    environment.makeMonitor = [network] { return std::make_unique<FakeConnectionMonitor>(network); };
    environment.makeResolver = [network] { return std::make_unique<FakeHostResolver>(network); };
    return environment;
}

// The repository over the local server and a fake platform.
struct Catalog {
    // Members are built in the order they are declared and destroyed in reverse. The server comes
    // first because the client needs its URL, and the client and the connectivity service precede
    // the repository, which is built from both.
    LocalHttpServer server;
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    // Declared before the repository, whose retry policy writes into this list by reference.
    QList<int> pauses;
    ApiClient client{server.baseUrl(), kKey};
    // The monitor and the resolver get the same FakeNetwork, so goOffline reaches both even after
    // this object has been built.
    ConnectivityService connectivity{std::make_unique<FakeConnectionMonitor>(network),
                                     std::make_unique<FakeHostResolver>(network), QStringLiteral("verify.example")};
    PrinterCatalogRepositoryImpl repository{client, connectivity, recordingPauses(pauses)};
    PrinterCatalogPresenterImpl presenter{repository};

    // Takes away the connection and the name lookup together, so the two sources of the
    // connectivity check agree. Call it before starting a load.
    void goOffline()
    {
        network->kinds = {ConnectionKind::None};
        network->dns = FakeNetwork::Dns::NotFound;
    }
};

// "N records", or the error's text form.
template <typename Records>
QString outcomeOf(QCoro::Task<Records> task)
{
    try {
        // blockingWait hands on the exception the task ended with. An AppException becomes text
        // that a data row can compare; another type passes through and is not taken for an
        // expected outcome.
        return QStringLiteral("%1 records").arg(blockingWait(std::move(task)).size());
    } catch (const AppException &e) {
        return e.toString();
    }
}

// The variants a state went through, by name.
template <typename State>
class StateRecorder {
public:
    // Records changes from here on and not the state found at the start, which is why the expected
    // lists begin with "loading" and not with "idle".
    explicit StateRecorder(const Observable<State> &state)
    {
        // The connection hangs on m_context, so it ends with the recorder and the lambda can't run
        // with a dangling this.
        QObject::connect(&state, &ValueNotifierBase::changed, &m_context, [this, &state] {
            // Indexed by the variant's position, so the order has to match the alternatives of the
            // state type: index 2 is "success", for example. A fifth alternative would need a name
            // here.
            static const char *const kNames[] = {"idle", "loading", "success", "error"};
            names << QString::fromLatin1(kNames[state.value().index()]);
        });
    }
    QStringList names;

private:
    // Declared after names and so destroyed before it, which cuts the connection while the list
    // still exists.
    QObject m_context;
};

// A state other than an error gives an empty text, so comparing with an expected message fails
// plainly instead of reading the wrong alternative.
template <typename State>
QString errorOf(const State &state)
{
    const AsyncError *error = std::get_if<AsyncError>(&state);
    return error ? describeError(error->error) : QString();
}

// A presenter whose loads fail with something that is not an AppException.
class BrokenPresenter : public PrinterCatalogPresenter {
public:
    // The throw happens inside a coroutine body, so the exception is kept in the task and surfaces
    // where the controller awaits it, not at the call.
    QCoro::Task<QList<PrinterBrand>> loadBrands() override { co_return fail<PrinterBrand>(); }
    QCoro::Task<QList<Country>> loadCountries() override { co_return fail<Country>(); }
    QCoro::Task<QList<OsItem>> loadOsList() override { co_return fail<OsItem>(); }

private:
    // Never returns normally. The list type is there so that the three overrides can use the call
    // as their co_return value.
    template <typename Record>
    static QList<Record> fail()
    {
        // A std::runtime_error, so the controller's path for unexpected failures is taken and not
        // the one for an AppException.
        throw std::runtime_error("disk on fire");
    }
};

} // namespace

// QTest runs a slot once for each row of the slot with the same name and the suffix _data. Slots
// that need a server, a network or a registry build their own, so no state passes from one row to
// the next.
class TestCatalogRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows fix how lenient the envelopes are. Only a JSON true counts as success, and a
    // missing or null message reads as empty, which leaves two spaces in the expected text, as in
    // "false  0".
    void envelopes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("read"); // "status message count", or "type error"

        QTest::newRow("status true") << "brands" << QByteArray(R"({"status": true, "message": "ok", "data": []})")
                                     << "true ok 0";
        QTest::newRow("status as text") << "brands" << QByteArray(R"({"status": "true", "data": []})") << "false  0";
        QTest::newRow("status 1") << "countries" << QByteArray(R"({"status": 1})") << "false  0";
        // Null data counts as no records and not as a type error.
        QTest::newRow("no status, null message")
            << "os" << QByteArray(R"({"message": null, "data": null})") << "false  0";
        // A number is turned into its text: 404 reads as "404".
        QTest::newRow("numeric message") << "countries" << QByteArray(R"({"status": false, "message": 404})")
                                         << "false 404 0";
        // The 5 between the two objects is skipped and doesn't spoil the list, so the count is 2
        // and not 3.
        QTest::newRow("two objects and a number")
            << "brands" << QByteArray(R"({"status": true, "data": [{"id": 1}, 5, {"id": 2}]})") << "true  2";
        QTest::newRow("brands data as an object")
            << "brands" << QByteArray(R"({"status": true, "data": {"id": 1}})") << "type error";
        QTest::newRow("countries data as a text")
            << "countries" << QByteArray(R"({"status": true, "data": "none"})") << "type error";
        // The OS envelope differs from the other two: data that is not an array gives an empty
        // list, where brands and countries throw. The repository rows below show the same split.
        QTest::newRow("OS data as an object")
            << "os" << QByteArray(R"({"status": true, "data": {"id": 1}})") << "true  0";
    }
    void envelopes()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, read);
        // Generic because the three envelope types are unrelated here and share just the members
        // status, message and data.
        auto describe = [](const auto &envelope) {
            return QStringLiteral("%1 %2 %3")
                .arg(envelope.status ? QStringLiteral("true") : QStringLiteral("false"), envelope.message)
                .arg(envelope.data.size());
        };
        QString actual;
        try {
            // The leading :: is needed because QFETCH has declared a local variable json, which
            // hides the helper function of that name.
            if (kind == QLatin1String("brands"))
                actual = describe(PrinterBrandsResponse::fromJson(::json(json)));
            else if (kind == QLatin1String("countries"))
                actual = describe(CountriesResponse::fromJson(::json(json)));
            else
                actual = describe(OsResponse::fromJson(::json(json)));
        } catch (const EnvelopeTypeError &) {
            // Only this exception is expected. Another one would leave the slot instead of passing
            // as a type error.
            actual = QStringLiteral("type error");
        }
        QCOMPARE(actual, read);
    }

    // Checks the coercions of the record fields: numbers become text, and absent fields become
    // empty. The exception is the image of an OsItem, which is optional and so keeps "absent"
    // apart from "empty".
    void records()
    {
        const OsItem item = OsItem::fromJson(json(R"({"id": 7, "os": "Windows 11"})"));
        QCOMPARE(item.id, QStringLiteral("7"));
        QCOMPARE(item.os, QStringLiteral("Windows 11"));
        QVERIFY(!item.image);
        QCOMPARE(item.timestamp, QString());
        // Writing back is not a mirror of the input: the id stays the text "7", the absent image
        // is written as null and the absent timestamp as an empty text.
        QCOMPARE(item.toJson(), json(R"({"id": "7", "os": "Windows 11", "image": null, "timestamp": ""})"));
        QCOMPARE(OsItem::fromJson(json(R"({"image": "w.png", "timestamp": 1700000000})")).toJson(),
                 json(R"({"id": "", "os": "", "image": "w.png", "timestamp": "1700000000"})"));

        const PrinterBrand brand =
            PrinterBrand::fromJson(json(R"({"id": 3, "brand": "Acme", "image_url": "img/acme.png", "image": null})"));
        // In a brand a null image reads as an empty text, unlike the optional in OsItem.
        QCOMPARE(brand, (PrinterBrand{"3", "Acme", "img/acme.png", ""}));
        const Country country = Country::fromJson(json(R"({"id": "de", "country": "Germany", "image": 2.5})"));
        // The absent third field stays empty, while the number 2.5 arrives as the text "2.5" in
        // the fourth.
        QCOMPARE(country, (Country{"de", "Germany", "", "2.5"}));
    }

    // Each row names the replies the server gives in turn, then what must follow: the outcome
    // text, the number of requests that reached the server and the delays between attempts. An
    // empty logLine means that the log is not checked.
    void repositoryOutcomes_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<QString>("logLine");

        // Three elements, of which the 7 is no object and is dropped. That is why the outcome says
        // 2 records and the log 2 brands.
        const QByteArray twoBrands = R"({"status": true, "data": [{"id": 1, "brand": "Acme"}, 7, {"id": 2}]})";
        // The empty message is deliberate: the error text then falls back to the status, "HTTP
        // 500".
        const Reply serverError{500, "application/json", R"({"message": ""})"};
        QTest::newRow("brands") << "brands" << QList<Reply>{ok(twoBrands)} << true << "2 records" << 1 << QList<int>{}
                                << "quillmark.catalog.brands: Fetched 2 brands";
        QTest::newRow("countries") << "countries" << QList<Reply>{ok(R"({"status": true, "data": [{"id": "fr"}]})")}
                                   << true << "1 records" << 1 << QList<int>{}
                                   << "quillmark.catalog.countries: Fetched 1 countries";
        // The first request gets the 500, the second the list: two requests with one pause of 400
        // between them.
        QTest::newRow("OS after one server error")
            << "os" << QList<Reply>{serverError, ok(R"({"status": true, "data": [{"id": 1}, {"id": 2}]})")} << true
            << "2 records" << 2 << QList<int>{400} << "quillmark.catalog.os: Fetched 2 OS options";
        // The text "true" is not a success, and as the message is empty too, the exception carries
        // the default wording.
        QTest::newRow("status as text, no message")
            << "brands" << QList<Reply>{ok(R"({"status": "true", "message": "", "data": []})")} << true
            << "ApiException: API returned status=false" << 1 << QList<int>{} << "";
        QTest::newRow("status false with a message")
            << "countries" << QList<Reply>{ok(R"({"status": false, "message": "Key revoked"})")} << true
            << "ApiException: Key revoked" << 1 << QList<int>{} << "";
        // The envelope's type error doesn't reach the caller as such. It is wrapped with a text of
        // its own for the endpoint, and the request isn't repeated.
        QTest::newRow("brands data as an object")
            << "brands" << QList<Reply>{ok(R"({"status": true, "data": {}})")} << true
            << "UnknownException: Failed to load brands" << 1 << QList<int>{} << "";
        QTest::newRow("countries data as an object")
            << "countries" << QList<Reply>{ok(R"({"status": true, "data": {}})")} << true
            << "UnknownException: Failed to load countries" << 1 << QList<int>{} << "";
        QTest::newRow("OS data as an object")
            << "os" << QList<Reply>{ok(R"({"status": true, "data": {}})")} << true << "0 records" << 1 << QList<int>{}
            << "quillmark.catalog.os: Fetched 0 OS options";
        // One reply is listed but three requests are expected, so the server goes on giving its
        // last reply. The delay doubles from 400 to 800, and no pause follows the third attempt
        // because nothing comes after it.
        QTest::newRow("server error every time")
            << "countries" << QList<Reply>{serverError} << true << "ApiException: HTTP 500" << 3 << QList<int>{400, 800}
            << "quillmark.catalog.countries: WARN: Attempt 3 failed. retry=false "
               "error=ApiException: HTTP 500 | ApiException: HTTP 500";
        // The body is valid JSON, but its top level is an array where an envelope object is
        // needed. Asking again wouldn't change that, so one request is expected.
        QTest::newRow("array is not retried") << "brands" << QList<Reply>{ok("[]")} << true
                                              << "ParseException: Failed to parse JSON" << 1 << QList<int>{} << "";
        // The byte 0xff can't occur in UTF-8. The row ends in the wrapped exception and not in the
        // ParseException of the row above.
        QTest::newRow("malformed UTF-8") << "os" << QList<Reply>{ok("{\"status\": true, \"message\": \"\xff\"}")}
                                         << true << "UnknownException: Failed to load OS list" << 1 << QList<int>{}
                                         << "";
        // The server has a good answer ready, yet no request may arrive: the connection check
        // comes before the first attempt.
        QTest::newRow("offline") << "brands" << QList<Reply>{ok(twoBrands)} << false
                                 << "NoInternetException: No internet connection" << 0 << QList<int>{} << "";
    }
    void repositoryOutcomes()
    {
        QFETCH(QString, endpoint);
        QFETCH(QList<Reply>, replies);
        QFETCH(bool, online);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        QFETCH(QList<int>, pauses);
        QFETCH(QString, logLine);
        // Has to exist before the load starts, or the lines to be checked would be missed.
        CatalogLogCapture log;
        Catalog catalog;
        if (!online)
            catalog.goOffline();
        const QHash<QString, QByteArray> paths = {{QStringLiteral("brands"), "/api/all_printersbrand"},
                                                  {QStringLiteral("countries"), "/api/countries"},
                                                  {QStringLiteral("os"), "/api/all_os"}};
        // The replies must be in place before the repository is asked, since outcomeOf runs the
        // load to its end.
        catalog.server.route(paths.value(endpoint), replies);

        QString actual;
        if (endpoint == QLatin1String("brands"))
            actual = outcomeOf(catalog.repository.getBrands());
        else if (endpoint == QLatin1String("countries"))
            actual = outcomeOf(catalog.repository.getCountries());
        else
            actual = outcomeOf(catalog.repository.getOsList());
        QCOMPARE(actual, outcome);
        QCOMPARE(catalog.server.requests().size(), requests);
        QCOMPARE(catalog.pauses, pauses);
        // On failure the whole captured log is printed, as the expected line alone wouldn't show
        // what was logged instead.
        if (!logLine.isEmpty())
            QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('\n')));
    }

    void controllerWithoutInternet()
    {
        CatalogLogCapture log;
        Catalog catalog;
        catalog.goOffline();
        // Built directly and not through the registry, so no load starts by itself. The idle check
        // below relies on this, and the recorder sees just the load made by fetchBrands.
        BrandsController controller(catalog.presenter);
        StateRecorder recorder(controller.state());
        QVERIFY(std::holds_alternative<AsyncIdle>(controller.state().value()));

        // The failure ends in the controller's state and its log. If it left fetchBrands,
        // blockingWait would throw here.
        blockingWait(controller.fetchBrands());
        QCOMPARE(recorder.names, (QStringList{"loading", "error"}));
        QCOMPARE(errorOf(controller.state().value()), QStringLiteral("NoInternetException: No internet connection"));
        QVERIFY(log.contains(QStringLiteral("quillmark.catalog.brands: ERROR: Brands load failed: No internet "
                                            "connection | NoInternetException: No internet connection")));
        QVERIFY(catalog.server.requests().isEmpty());
    }

    void controllerLoadsAgain()
    {
        CatalogLogCapture log;
        Catalog catalog;
        // The list first, then a 404 whose plain text body becomes the error message "Gone".
        catalog.server.route("/api/all_os",
                             QList<Reply>{ok(R"({"status": true, "data": [{"id": 7, "os": "Linux"}]})"),
                                          Reply{404, "text/plain", "Gone"}});
        OsController controller(catalog.presenter);
        StateRecorder recorder(controller.state());

        blockingWait(controller.fetchOs());
        // Points into the controller's current state, so it is read before the second fetch
        // replaces that state.
        const auto *loaded = std::get_if<AsyncSuccess<QList<OsItem>>>(&controller.state().value());
        QVERIFY(loaded);
        QCOMPARE(loaded->value, (QList<OsItem>{{"7", "Linux", std::nullopt, ""}}));

        blockingWait(controller.fetchOs());
        // A reload passes through loading again, and its error replaces the list loaded before.
        QCOMPARE(recorder.names, (QStringList{"loading", "success", "loading", "error"}));
        QCOMPARE(errorOf(controller.state().value()), QStringLiteral("ApiException: Gone"));
        QCOMPARE(log.matching(QStringLiteral("quillmark.catalog.os: Fetching OS list")).size(), 2);
        QVERIFY(log.contains(QStringLiteral("quillmark.catalog.os: ERROR: OS load failed: Gone | ApiException: Gone")));
    }

    void controllerWrapsAnUnexpectedFailure()
    {
        CatalogLogCapture log;
        BrokenPresenter presenter;
        CountriesController controller(presenter);
        blockingWait(controller.fetchCountries());
        // The original exception's text is kept as the cause, so the state and the log still tell
        // what went wrong.
        const QString expected = QStringLiteral("UnknownException: Unexpected error; caused by: disk on fire");
        QCOMPARE(errorOf(controller.state().value()), expected);
        // Unlike the log line for an AppException, no message follows "load failed"; the wrapped
        // error comes straight after the bar.
        QVERIFY(
            log.contains(QStringLiteral("quillmark.catalog.countries: ERROR: Countries load failed | ") + expected));
    }

    void registrationCreatesNothing()
    {
        LocalHttpServer server;
        auto network = std::make_shared<FakeNetwork>();
        ServiceRegistry registry;
        AppBindings(testEnvironment(server.baseUrl(), network)).dependencies(registry);
        // This count follows AppBindings: adding or removing a registration there means changing
        // it here.
        QCOMPARE(registry.registrationCount(), 11);
        QCOMPARE(registry.instanceCount(), 0);
        // Building the connection monitor early would already be a mistake, but asking it anything
        // would also cost time at startup.
        QCOMPARE(network->monitorQuestions, 0);
    }

    void controllersWithoutLoading_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::newRow("printer models") << "PrinterModelsController";
        QTest::newRow("driver") << "NimbrelController";
        QTest::newRow("drivers by key") << "AutoNimbrelsController";
        QTest::newRow("finish driver") << "FinishDriverController";
    }
    // Getting one of these controllers from the registry builds what it depends on but starts no
    // load, in contrast to controllersThatLoadWhenMade.
    void controllersWithoutLoading()
    {
        QFETCH(QString, controller);
        LocalHttpServer server;
        auto network = std::make_shared<FakeNetwork>();
        ServiceRegistry registry;
        AppBindings(testEnvironment(server.baseUrl(), network)).dependencies(registry);

        if (controller == QLatin1String("PrinterModelsController"))
            QVERIFY(std::holds_alternative<AsyncIdle>(registry.get<PrinterModelsController>().state.value()));
        else if (controller == QLatin1String("NimbrelController"))
            QVERIFY(std::holds_alternative<AsyncIdle>(registry.get<NimbrelController>().state.value()));
        else if (controller == QLatin1String("AutoNimbrelsController"))
            QVERIFY(registry.get<AutoNimbrelsController>().states.value().isEmpty());
        else
            QVERIFY(std::holds_alternative<AsyncIdle>(registry.get<FinishDriverController>().state.value()));

        // The chain below is made, and nothing is asked of the network.
        QVERIFY(registry.isCreated<ApiClient>());
        QVERIFY(registry.isCreated<ConnectivityService>());
        QVERIFY(registry.isCreated<PrinterCatalogRepository>());
        QVERIFY(registry.isCreated<PrinterCatalogPresenter>());
        // The controller itself and the four services checked above; a sixth would mean that
        // something unrelated was built along with them.
        QCOMPARE(registry.instanceCount(), 5);
        QCOMPARE(network->monitorQuestions, 0);
        QVERIFY(network->lookedUp.isEmpty());
        QVERIFY(server.requests().isEmpty());
    }

    void controllersThatLoadWhenMade_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("brands") << "BrandsController" << QByteArray("/api/all_printersbrand");
        QTest::newRow("countries") << "CountriesController" << QByteArray("/api/countries");
        QTest::newRow("OS") << "OsController" << QByteArray("/api/all_os");
    }
    void controllersThatLoadWhenMade()
    {
        QFETCH(QString, controller);
        QFETCH(QByteArray, path);
        LocalHttpServer server;
        // Routed before the controller is fetched, because its load begins as it is made.
        server.route(path, ok(R"({"status": true, "data": [{"id": 1}, {"id": 2}, {"id": 3}]})"));
        auto network = std::make_shared<FakeNetwork>();
        ServiceRegistry registry;
        AppBindings(testEnvironment(server.baseUrl(), network)).dependencies(registry);

        if (controller == QLatin1String("BrandsController"))
            QVERIFY(loadsWhenMade(registry.get<BrandsController>()));
        else if (controller == QLatin1String("CountriesController"))
            QVERIFY(loadsWhenMade(registry.get<CountriesController>()));
        else
            QVERIFY(loadsWhenMade(registry.get<OsController>()));
        QCOMPARE(registry.instanceCount(), 5);
        // Exactly one request: making the controller must not start its load twice.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, path);
        QCOMPARE(server.requests().first().headers.value("x-api-key"), kKey.toUtf8());
    }

private:
    // The load is under way as the controller is handed out, and ends with
    // the three records.
    template <typename Controller>
    static bool loadsWhenMade(Controller &controller)
    {
        // Returns a bool so that the caller's QVERIFY fails the test itself. Loading is checked
        // before the event loop turns, as the reply can't have been handled yet.
        const auto &state = controller.state();
        if (!std::holds_alternative<AsyncLoading>(state.value()))
            return false;
        QSignalSpy settled(&state, &ValueNotifierBase::changed);
        // Turns the event loop until the state changes, for at most ten seconds. The first change
        // after loading is taken as the end of the load.
        if (!settled.wait(10000))
            return false;
        // Picked by position because the record type differs from controller to controller. Index
        // 2 is the success alternative, as in StateRecorder's names.
        const auto *loaded = std::get_if<2>(&state.value());
        return loaded && loaded->value.size() == 3;
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestCatalogRepository)
#include "tst_catalog_repository.moc"

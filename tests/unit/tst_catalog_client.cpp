// The catalog's JSON client against a local HTTP server: success and error
// statuses, error messages, charsets, time and size limits, the key kept out
// of the log; the retry rule and the error family's text forms.

#include "app/core/errors/app_exception.h"
#include "app/core/utils/retry.h"
#include "app/data/network/api_client.h"
#include "app/data/network/response_body.h"
#include "base/blocking_wait.h"
#include "catalog_fakes.h"
#include "local_http_server.h"
#include "test_main.h"

#include <QJsonArray>
#include <QTest>

using namespace quillmark;
using namespace quillmark::test;
using namespace std::chrono_literals;
using Reply = LocalHttpServer::Reply;

namespace {

// One test has the server echo this key and then searches the whole log for it, so the text must
// not occur in any ordinary message.
const QString kKey = QStringLiteral("k3y-Secret-0123456789");

// What a call of getJson ended with: the object, or the error's text form
// and the text of its cause.
struct Outcome {
    // Holds a value only when the call returned normally; check error before dereferencing it.
    std::optional<QJsonObject> object;
    // Empty on success. The prefix "other: " marks an exception outside the AppException family,
    // so it cannot pass for one of the expected texts.
    QString error;
    QString cause;
};

// Runs the request to its end and turns every standard exception into text, so that a table row
// can state success and failure alike as plain strings.
Outcome getJson(ApiClient &client, const QString &path)
{
    try {
        return {blockingWait(client.getJson(path)), {}, {}};
    } catch (const AppException &e) {
        return {std::nullopt, e.toString(), e.cause() ? errorText(e.cause()) : QString()};
    } catch (const std::exception &e) {
        return {std::nullopt, QStringLiteral("other: ") + QString::fromUtf8(e.what()), {}};
    }
}

} // namespace

// The HTTP tests each start their own server, set its routes, point a client at its address and
// wait for the result. Masking, retries and error texts are tested directly, without a server.
// Since servers and clients are local to a test, no route or recorded request carries over to the
// next one.
class TestCatalogClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusesAndMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: success
        // Empty means that the error has no cause; "*" stands for some cause whose wording is left
        // open.
        QTest::addColumn<QString>("cause");

        // The same valid body serves the rows 199, 200, 299 and 300, so the status alone decides:
        // success is 200 to 299 inclusive.
        const QByteArray object = R"({"status": true, "data": []})";
        // The letters change exactly at the 200-character limit, so a cut that came too late would
        // show a 'b'.
        const QByteArray text250 = QByteArray(200, 'a') + QByteArray(50, 'b');
        QTest::newRow("199") << 199 << QByteArray("application/json") << object << "ApiException: HTTP 199"
                             << "";
        QTest::newRow("200") << 200 << QByteArray("application/json") << object << ""
                             << "";
        QTest::newRow("299") << 299 << QByteArray("application/json") << object << ""
                             << "";
        QTest::newRow("300") << 300 << QByteArray("application/json") << object << "ApiException: HTTP 300"
                             << "";
        // A message taken from JSON keeps its surrounding blanks, unlike the plain text body
        // further down, which is trimmed.
        QTest::newRow("500 with a message")
            << 500 << QByteArray("application/json") << QByteArray(R"({"message": "  Quota used up "})")
            << "ApiException:   Quota used up "
            << "";
        QTest::newRow("500 with a number as message")
            << 500 << QByteArray("application/json") << QByteArray(R"({"message": 42})") << "ApiException: 42"
            << "";
        // A message of blanks only counts as missing, and the status takes its place. The same
        // holds for null.
        QTest::newRow("500 with a blank message")
            << 500 << QByteArray("application/json") << QByteArray(R"({"message": " \t "})") << "ApiException: HTTP 500"
            << "";
        QTest::newRow("500 with a null message")
            << 500 << QByteArray("application/json") << QByteArray(R"({"message": null})") << "ApiException: HTTP 500"
            << "";
        QTest::newRow("500 without a message")
            << 500 << QByteArray("application/json") << QByteArray(R"({"error": "x"})") << "ApiException: HTTP 500"
            << "";
        // Valid JSON that is not an object has no message field, and its text is not shown in its
        // stead; only the status remains.
        QTest::newRow("404 with a JSON text")
            << 404 << QByteArray("application/json") << QByteArray(R"("gone")") << "ApiException: HTTP 404"
            << "";
        // 200 characters are kept and one ellipsis is added, so the message is 201 characters
        // long.
        QTest::newRow("404 with 250 characters")
            << 404 << QByteArray("text/plain") << text250
            << QStringLiteral("ApiException: ") + QString(200, QLatin1Char('a')) + QChar(0x2026) << "";
        QTest::newRow("404 with a short text")
            << 404 << QByteArray("text/plain") << QByteArray("  Not here\n") << "ApiException: Not here"
            << "";
        QTest::newRow("404 with a blank body")
            << 404 << QByteArray("text/plain") << QByteArray(" \r\n ") << "ApiException: HTTP 404"
            << "";
        QTest::newRow("404 with an empty body")
            << 404 << QByteArray("text/plain") << QByteArray() << "ApiException: HTTP 404"
            << "";
        // The body parses, but the client promises an object. The inner ParseException says what
        // was wrong and is wrapped in the general one.
        QTest::newRow("200 with an array")
            << 200 << QByteArray("application/json") << QByteArray("[1, 2]") << "ParseException: Failed to parse JSON"
            << "ParseException: Expected JSON object response";
        QTest::newRow("200 with a number")
            << 200 << QByteArray("application/json") << QByteArray("12") << "ParseException: Failed to parse JSON"
            << "ParseException: Expected JSON object response";
        QTest::newRow("200 with broken JSON")
            << 200 << QByteArray("application/json") << QByteArray(R"({"status": tru)")
            << "ParseException: Failed to parse JSON"
            << "*";
        // A successful status does not excuse an empty body: it is a parse error, not an empty
        // object.
        QTest::newRow("200 with an empty body")
            << 200 << QByteArray("application/json") << QByteArray() << "ParseException: Failed to parse JSON"
            << "*";
    }
    void statusesAndMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, cause);
        LocalHttpServer server;
        server.route("/api/countries", Reply{status, contentType, body});
        ApiClient client(server.baseUrl(), kKey);

        const Outcome outcome = getJson(client, QStringLiteral("/api/countries"));
        // This comparison must come first: it leaves the test on an unexpected error, before the
        // object, which is then missing, is dereferenced.
        QCOMPARE(outcome.error, error);
        if (error.isEmpty())
            QCOMPARE(outcome.object->value(QLatin1String("status")), QJsonValue(true));
        if (cause == QLatin1String("*"))
            QVERIFY(!outcome.cause.isEmpty());
        else
            QCOMPARE(outcome.cause, cause);
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name"); // empty: a decoding error

        // The accented letter is the two bytes C3 A9 in UTF-8 but the single byte E9 in Latin-1,
        // so a wrong choice of decoder shows in the name or fails.
        const QByteArray utf8 = QStringLiteral(R"({"name": "Café"})").toUtf8();
        const QByteArray latin1 = QStringLiteral(R"({"name": "Café"})").toLatin1();
        QByteArray utf16;
        // Writes each unit with its low byte first and without a byte order mark: U+00E9 becomes
        // E9 00.
        for (const QChar c : QStringLiteral(R"({"name": "Café"})"))
            utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
        const QString cafe = QStringLiteral("Café");
        QTest::newRow("json without charset is UTF-8") << QByteArray("application/json") << utf8 << cafe;
        QTest::newRow("named Latin-1") << QByteArray("application/json; charset=ISO-8859-1") << latin1 << cafe;
        // The charset may be quoted and may follow the semicolon without a blank.
        QTest::newRow("named UTF-8, quoted") << QByteArray("application/json;charset=\"utf-8\"") << utf8 << cafe;
        QTest::newRow("named UTF-16LE") << QByteArray("application/json; charset=utf-16le") << utf16 << cafe;
        QTest::newRow("other type without charset is Latin-1") << QByteArray("text/plain") << latin1 << cafe;
        QTest::newRow("no Content-Type is Latin-1") << QByteArray() << latin1 << cafe;
        // A charset that is named but unknown leads to Latin-1 even for JSON; the UTF-8 default
        // applies only when no charset is named.
        QTest::newRow("unknown charset is Latin-1")
            << QByteArray("application/json; charset=x-unheard-of") << latin1 << cafe;
        // In UTF-8, E9 must be followed by continuation bytes, but here a quotation mark follows.
        // Decoding is strict, so this is an error and no replacement character appears.
        QTest::newRow("malformed UTF-8") << QByteArray("application/json") << latin1 << QString();
        // ASCII ends at 7F, so the byte E9 is refused rather than read as Latin-1.
        QTest::newRow("non-ASCII under ASCII")
            << QByteArray("application/json; charset=us-ascii") << latin1 << QString();
        // The extra byte makes the length odd, which leaves half a unit at the end.
        QTest::newRow("half a UTF-16 unit")
            << QByteArray("application/json; charset=utf-16le") << utf16 + 'x' << QString();
    }
    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        LocalHttpServer server;
        server.route("/api/all_os", Reply{200, contentType, body});
        ApiClient client(server.baseUrl(), kKey);

        // These rows call the client directly, because the getJson helper would turn the exception
        // into text and lose its type.
        if (name.isEmpty()) {
            // The decoding error itself, not one of the catalog's errors.
            QVERIFY_THROWS_EXCEPTION(BodyDecodingError, blockingWait(client.getJson(QStringLiteral("/api/all_os"))));
            return;
        }
        const Outcome outcome = getJson(client, QStringLiteral("/api/all_os"));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.object->value(QLatin1String("name")).toString(), name);
    }

    void transportFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cause");
        // The 150 ms here and the 4096 bytes in the next row are the limits given to the client in
        // the test below; change them together.
        QTest::newRow("never answers") << "silent"
                                       << "no complete response within 150 ms";
        QTest::newRow("too large") << "large"
                                   << "the response is larger than 4096 bytes";
        QTest::newRow("nobody listens") << "refused"
                                        << "Connection refused";
        QTest::newRow("no address configured") << "unset"
                                               << "Protocol \"\" is unknown";
    }
    void transportFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        LocalHttpServer server;
        // The last field makes the server accept the request and never answer it.
        server.route("/api/countries", Reply{200, "application/json", {}, true});
        // The body has 5009 bytes: 5000 of filling and 9 of JSON around it, above the limit of
        // 4096.
        server.route("/api/large", Reply{200, "application/json", "{\"a\": \"" + QByteArray(5000, 'x') + "\"}"});
        QUrl base = server.baseUrl();
        if (situation == QLatin1String("refused")) {
            // Listening on port 0 lets the system pick a free port. The listener is destroyed at
            // the end of this block, so nothing accepts connections there when the client tries.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            base.setPort(closed.serverPort());
        }
        if (situation == QLatin1String("unset"))
            base = QUrl();
        ApiClient client(base, kKey, ApiClientLimits{150ms, 4096, 100});

        const QString path =
            situation == QLatin1String("large") ? QStringLiteral("/api/large") : QStringLiteral("/api/countries");
        const Outcome outcome = getJson(client, path);
        // All four situations share this message; only the cause tells them apart.
        QCOMPARE(outcome.error, QStringLiteral("ApiException: Network request failed"));
        QCOMPARE(outcome.cause, cause);

        // The client stays usable after a failure.
        server.route("/api/countries", Reply{200, "application/json", "{}"});
        // In the other two situations the client's address does not lead to this server, so a
        // second request could not succeed.
        if (situation == QLatin1String("silent") || situation == QLatin1String("large"))
            QCOMPARE(getJson(client, QStringLiteral("/api/countries")).error, QString());
    }

    void requestCarriesKeyThatNoLogLineShows()
    {
        // The capture starts before the first request, so the search at the end covers the lines
        // of both.
        CatalogLogCapture log;
        LocalHttpServer server;
        const QByteArray echo = "{\"status\": true, \"received\": \"" + kKey.toUtf8() + "\"}";
        server.route("/api/all_printersbrand", Reply{200, "application/json", echo});
        // The body of an error response becomes the error's message, so the key has to be hidden
        // there as well as in the log.
        server.route("/api/countries", Reply{401, "text/plain", "Key " + kKey.toUtf8() + " is not valid"});
        ApiClient client(server.baseUrl(), kKey);

        QCOMPARE(getJson(client, QStringLiteral("/api/all_printersbrand")).error, QString());
        const Outcome refused = getJson(client, QStringLiteral("/api/countries"));
        QCOMPARE(refused.error, QStringLiteral("ApiException: Key [redacted] is not valid"));

        // One request per call: the client itself does not repeat the refused one.
        QCOMPARE(server.requests().size(), 2);
        const LocalHttpServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("x-api-key"), kKey.toUtf8());
        QCOMPARE(request.headers.value("api-key"), kKey.toUtf8());
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));

        const QString address = server.baseUrl().toString();
        QVERIFY(log.contains(QStringLiteral("quillmark.catalog.http: GET %1/api/all_printersbrand").arg(address)));
        QVERIFY(log.contains(
            QStringLiteral(R"(quillmark.catalog.http: Response 200: {"status": true, "received": "[redacted]"})")));
        QVERIFY(log.contains(QStringLiteral("quillmark.catalog.http: Response 401: Key [redacted] is not valid")));
        // Searches all captured lines, not only the response lines checked above.
        QVERIFY(log.matching(kKey).isEmpty());
    }

    // A service may echo the key in any encoding its body uses; an error body
    // is cut for its message only after the key is hidden.
    void keyIsHiddenInEveryFormAnEchoTakes_data()
    {
        QTest::addColumn<QString>("echoed");
        QTest::addColumn<QString>("masked");
        QTest::newRow("as sent") << QStringLiteral("key=k3y/A+b c&x") << QStringLiteral("key=[redacted]&x");
        // JSON allows a slash to be written as \/, so the masked text can be longer than the key
        // itself.
        QTest::newRow("JSON, slash escaped")
            << QStringLiteral(R"({"k":"k3y\/A+b c"})") << QStringLiteral(R"({"k":"[redacted]"})");
        // The escapes stand for k, slash, plus and blank. Their hex digits are accepted in upper
        // and lower case.
        QTest::newRow("JSON, \\u escapes")
            << QStringLiteral(R"("\u006B3y\u002fA\u002Bb\u0020c")") << QStringLiteral(R"("[redacted]")");
        // Here %2F is the slash, %2b the plus, and the bare + is a blank, as in form data.
        QTest::newRow("percent-encoded") << QStringLiteral("?k=k3y%2FA%2bb+c") << QStringLiteral("?k=[redacted]");
        // Decimal and hexadecimal references are mixed: 47 is the slash, hexadecimal 2B the plus,
        // 32 the blank.
        QTest::newRow("HTML references") << QStringLiteral("<b>k3y&#47;A&#x2B;b&#32;c</b>")
                                         << QStringLiteral("<b>[redacted]</b>");
        QTest::newRow("twice") << QStringLiteral("k3y/A+b c k3y\\/A+b c") << QStringLiteral("[redacted] [redacted]");
        // The key's last two characters are missing, so this is not the key and stays as it is.
        QTest::newRow("part of it only") << QStringLiteral("k3y/A+b") << QStringLiteral("k3y/A+b");
        // As a regular expression, A+ would match the two letters A and this text would be masked.
        // The key's characters must be escaped when a pattern is built from it.
        QTest::newRow("regex characters are literal") << QStringLiteral("k3y/AAb c") << QStringLiteral("k3y/AAb c");
    }
    void keyIsHiddenInEveryFormAnEchoTakes()
    {
        QFETCH(QString, echoed);
        QFETCH(QString, masked);
        // This key contains a slash, a plus and a blank, the characters that JSON, URLs and HTML
        // write in different ways.
        QCOMPARE(SecretMask(QStringLiteral("k3y/A+b c")).apply(echoed), masked);
    }

    void errorMessageIsCutOnlyAfterTheKeyIsHidden()
    {
        CatalogLogCapture log;
        LocalHttpServer server;
        // The escaped key begins at index 191 and runs past 200. Cutting first would leave its
        // first nine characters, which no longer match the key and would stay readable.
        const QString key = QStringLiteral("k3y/Secret-0123456789");
        // The key straddles the message's 200-character cut, JSON-escaped.
        const QByteArray body = QByteArray(190, 'a') + " k3y\\/Secret-0123456789 " + QByteArray(50, 'b');
        server.route("/api/countries", Reply{403, "text/plain", body});
        ApiClient client(server.baseUrl(), key);
        const Outcome refused = getJson(client, QStringLiteral("/api/countries"));
        // After masking, "[redacted]" also begins at index 191, so the cut at 200 removes its
        // closing bracket. That is why the expected text lacks it.
        QVERIFY2(refused.error.contains(QString(190, QLatin1Char('a')) + QStringLiteral(" [redacted")),
                 qPrintable(refused.error));
        // Looks for the key's beginning, since a search for the whole key would miss one that had
        // been cut.
        for (const QString &start : {QStringLiteral("k3y"), QStringLiteral("k3y\\/S")})
            QVERIFY2(!refused.error.contains(start) && log.matching(start).isEmpty(), qPrintable(start));
    }

    void keyFollowsRedirectsOnlyWithinTheService()
    {
        // The two servers listen on different ports, which is enough to make the second one a
        // foreign service.
        LocalHttpServer service;
        LocalHttpServer elsewhere;
        elsewhere.route("/collect", Reply{200, "application/json", "{}"});
        service.route("/api/all_os", Reply{200, "application/json", R"({"moved": false})"});
        // A relative target stays on the same server, so this redirect is followed and ends at the
        // object with "moved".
        service.route("/api/countries", Reply{301, "text/plain", {}, false, "/api/all_os"});
        service.route("/api/all_printersbrand",
                      Reply{302, "text/plain", {}, false, elsewhere.baseUrl().toEncoded() + "/collect"});
        ApiClient client(service.baseUrl(), kKey);

        QCOMPARE(getJson(client, QStringLiteral("/api/countries")).object->value(QLatin1String("moved")),
                 QJsonValue(false));
        QCOMPARE(getJson(client, QStringLiteral("/api/all_printersbrand")).error,
                 QStringLiteral("ApiException: Network request failed"));
        // The redirect is not followed at all: not even a request without the key reaches the
        // other server.
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void responseLogLineIsBounded()
    {
        CatalogLogCapture log;
        LocalHttpServer server;
        server.route("/api/all_os", Reply{200, "application/json", "{\"a\": \"" + QByteArray(300, 'x') + "\"}"});
        // Only the third limit, 40 characters for the log line, is meant to take effect; the time
        // and size limits are far out of reach.
        ApiClient client(server.baseUrl(), kKey, ApiClientLimits{15s, 1 << 20, 40});
        QCOMPARE(getJson(client, QStringLiteral("/api/all_os")).error, QString());
        const QStringList lines = log.matching(QStringLiteral("Response 200: "));
        QCOMPARE(lines.size(), 1);
        // The count is that of the whole body, 300 characters of filling and 9 of JSON, not of the
        // part shown. The call itself still succeeds, so the limit affects the log alone.
        QVERIFY2(lines.first().endsWith(QStringLiteral("xxx… (309 characters in all)")), qPrintable(lines.first()));
    }

    void retries_data()
    {
        QTest::addColumn<int>("maxAttempts");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("parseFailure");
        QTest::addColumn<int>("expectedCalls");
        QTest::addColumn<QList<int>>("expectedPauses");
        // How often the retry predicate is asked. It is not asked after the last permitted
        // attempt, when its answer could change nothing.
        QTest::addColumn<int>("predicateQuestions");
        QTest::addColumn<QString>("outcome");

        // Three attempts have two gaps, hence two pauses and two questions; the third error goes
        // to the caller.
        QTest::newRow("api error three times")
            << 3 << 3 << false << 3 << QList<int>{400, 800} << 2 << "ApiException: failure 3";
        // The predicate refuses after the first failure, so there is neither a pause nor a second
        // call.
        QTest::newRow("parse error is not retried")
            << 3 << 3 << true << 1 << QList<int>{} << 1 << "ParseException: failure 1";
        QTest::newRow("success on the second try") << 3 << 1 << false << 2 << QList<int>{400} << 1 << "done";
        QTest::newRow("success at once") << 3 << 0 << false << 1 << QList<int>{} << 0 << "done";
        // Doubling gives 400, 800, 1600 and then 3200, which is capped at 3000 and stays there.
        QTest::newRow("the delay stops doubling at 3 s")
            << 6 << 6 << false << 6 << QList<int>{400, 800, 1600, 3000, 3000} << 5 << "ApiException: failure 6";
    }
    void retries()
    {
        QFETCH(int, maxAttempts);
        QFETCH(int, failures);
        QFETCH(bool, parseFailure);
        QFETCH(int, expectedCalls);
        QFETCH(QList<int>, expectedPauses);
        QFETCH(int, predicateQuestions);
        QFETCH(QString, outcome);

        CatalogLogCapture log;
        QList<int> pauses;
        RetryPolicy policy;
        policy.maxAttempts = maxAttempts;
        // Records the requested delay and finishes at once, so the test checks the waiting times
        // without spending them.
        policy.pause = [&pauses](std::chrono::milliseconds delay) -> QCoro::Task<> {
            pauses << int(delay.count());
            co_return;
        };
        int calls = 0;
        // The coroutine reads its captures through the lambda object, so that object must live
        // until the wait below has ended; a temporary would not do. The number in the message
        // tells which attempt's error reached the caller.
        auto task = [&]() -> QCoro::Task<QString> {
            ++calls;
            const QString message = QStringLiteral("failure %1").arg(calls);
            // With failures = 1 the first call throws and the second returns "done"; with 0 the
            // first one succeeds.
            if (calls > failures)
                co_return QStringLiteral("done");
            if (parseFailure)
                throw ParseException(message);
            throw ApiException(message);
        };
        int questions = 0;
        auto retryIf = [&questions](const std::exception_ptr &error) {
            ++questions;
            return holdsError<ApiException>(error);
        };

        QString result;
        try {
            result = blockingWait(Retry::run<QString>(task, LogTag::Brands, retryIf, policy));
        } catch (const AppException &e) {
            result = e.toString();
        }
        QCOMPARE(result, outcome);
        QCOMPARE(calls, expectedCalls);
        QCOMPARE(pauses, expectedPauses);
        QCOMPARE(questions, predicateQuestions);
        // One warning for each failed attempt, the last included. For the parse error that is
        // min(3, 1) = 1, for success on the second try min(1, 2) = 1.
        QCOMPARE(log.matching(QStringLiteral("quillmark.catalog.brands: WARN: Attempt ")).size(),
                 qMin(failures, expectedCalls));
        if (failures > 0 && !parseFailure) {
            QCOMPARE(log.lines().first(),
                     QStringLiteral("quillmark.catalog.brands: WARN: Attempt 1 failed. retry=true "
                                    "error=ApiException: failure 1 | ApiException: failure 1"));
        }
    }

    void errorTextForms()
    {
        const auto cause = std::make_exception_ptr(std::runtime_error("socket closed"));
        const ApiException api(QStringLiteral("Network request failed"), cause);
        // what() gives the same form as toString, the type and the message; the cause is not part
        // of it.
        QCOMPARE(QString::fromUtf8(api.what()), QStringLiteral("ApiException: Network request failed"));
        QCOMPARE(ParseException(QStringLiteral("Failed to parse JSON")).toString(),
                 QStringLiteral("ParseException: Failed to parse JSON"));
        QCOMPARE(NoInternetException::instance().toString(),
                 QStringLiteral("NoInternetException: No internet connection"));
        const UnknownException unknown(QStringLiteral("Failed to load brands"), std::make_exception_ptr(api));
        // describeError follows the chain of causes from the outside in. The innermost error is
        // not an AppException, so it appears with its bare text and no type name.
        QCOMPARE(describeError(std::make_exception_ptr(unknown)),
                 QStringLiteral("UnknownException: Failed to load brands; caused by: ApiException: Network request "
                                "failed; caused by: socket closed"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestCatalogClient)
#include "tst_catalog_client.moc"

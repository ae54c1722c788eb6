// The Windows spooler backend over a scripted spooler table: the two-call size
// protocol, the 64-bit structures, UTF-16 texts, handles always closed.

#include "platform/spooler/winspool_backend.h"

#include <QTest>
#include <cstring>
#include <map>

using namespace quillmark::spooler;

namespace {

struct FakePrinter {
    std::u16string name, driver, port, location;
    Dword status = 0, attributes = 0, jobs = 0;
    std::vector<std::pair<std::u16string, std::u16string>> jobList; // user, document
};

// The scripted spooler: what it holds and what was asked of it.
struct Spooler {
    std::vector<FakePrinter> printers;
    std::u16string defaultName;
    bool getPrinterGivesNothing = false;
    Dword lastError = 0;
    int opens = 0, closes = 0, sizeQueries = 0, fills = 0;
} spooler;

// Lays `count` structures out at the start of `buffer` and their texts after
// them, as the spooler does; returns the bytes needed.
template <typename Record, typename Fill>
Dword layOut(std::uint8_t *buffer, Dword size, std::size_t count, std::size_t textUnits, Fill fill)
{
    const Dword needed = Dword(count * sizeof(Record) + textUnits * sizeof(WideChar));
    if (!buffer || size < needed)
        return needed;
    auto *records = reinterpret_cast<Record *>(buffer);
    auto *texts = reinterpret_cast<WideChar *>(buffer + count * sizeof(Record));
    auto place = [&texts](const std::u16string &text) {
        WideChar *start = texts;
        std::memcpy(texts, text.c_str(), (text.size() + 1) * sizeof(WideChar));
        texts += text.size() + 1;
        return start;
    };
    for (std::size_t i = 0; i < count; ++i)
        fill(records[i], i, place);
    return needed;
}

std::size_t unitsOf(const FakePrinter &p)
{
    return p.name.size() + p.driver.size() + p.port.size() + p.location.size() + 4;
}

void fillPrinter(PrinterInfo2 &record, const FakePrinter &p, auto place)
{
    record.printerName = place(p.name);
    record.driverName = place(p.driver);
    record.portName = place(p.port);
    record.location = place(p.location);
    record.status = p.status;
    record.attributes = p.attributes;
    record.jobs = p.jobs;
}

Bool enumPrinters(Dword flags, WideChar *, Dword level, std::uint8_t *buffer, Dword size, Dword *needed,
                  Dword *returned)
{
    if (flags != 6 || level != 2)
        return 0;
    std::size_t units = 0;
    for (const FakePrinter &p : spooler.printers)
        units += unitsOf(p);
    *needed = layOut<PrinterInfo2>(buffer, size, spooler.printers.size(), units,
                                   [](PrinterInfo2 &r, std::size_t i, auto place) { fillPrinter(r, spooler.printers[i], place); });
    if (!buffer || size < *needed) {
        ++spooler.sizeQueries;
        return 0;
    }
    ++spooler.fills;
    *returned = Dword(spooler.printers.size());
    return 1;
}

Bool getDefaultPrinter(WideChar *buffer, Dword *size)
{
    if (spooler.defaultName.empty()) {
        *size = 0;
        return 0;
    }
    const Dword units = Dword(spooler.defaultName.size() + 1);
    if (!buffer || *size < units) {
        *size = units;
        return 0;
    }
    std::memcpy(buffer, spooler.defaultName.c_str(), units * sizeof(WideChar));
    return 1;
}

const FakePrinter *byHandle(void *handle)
{
    return static_cast<const FakePrinter *>(handle);
}

Bool openPrinter(WideChar *name, void **handle, void *)
{
    for (const FakePrinter &p : spooler.printers) {
        if (p.name == name) {
            ++spooler.opens;
            *handle = const_cast<FakePrinter *>(&p);
            return 1;
        }
    }
    spooler.lastError = 1801; // ERROR_INVALID_PRINTER_NAME
    return 0;
}

Bool getPrinter(void *handle, Dword level, std::uint8_t *buffer, Dword size, Dword *needed)
{
    if (level != 2)
        return 0;
    if (spooler.getPrinterGivesNothing) {
        *needed = 0;
        return 0;
    }
    const FakePrinter &p = *byHandle(handle);
    *needed = layOut<PrinterInfo2>(buffer, size, 1, unitsOf(p),
                                   [&p](PrinterInfo2 &r, std::size_t, auto place) { fillPrinter(r, p, place); });
    return buffer && size >= *needed;
}

Bool enumJobs(void *handle, Dword first, Dword count, Dword level, std::uint8_t *buffer, Dword size, Dword *needed,
              Dword *returned)
{
    if (first != 0 || count != 1000 || level != 1)
        return 0;
    const FakePrinter &p = *byHandle(handle);
    if (p.jobList.empty()) {
        *needed = 0;
        *returned = 0;
        return 1;
    }
    std::size_t units = 0;
    for (const auto &[user, document] : p.jobList)
        units += user.size() + document.size() + 2;
    *needed = layOut<JobInfo1>(buffer, size, p.jobList.size(), units, [&p](JobInfo1 &r, std::size_t i, auto place) {
        r.jobId = Dword(10 + i);
        r.userName = place(p.jobList[i].first);
        r.document = place(p.jobList[i].second);
        r.status = 0x10;
        r.totalPages = 2;
    });
    if (!buffer || size < *needed)
        return 0;
    *returned = Dword(p.jobList.size());
    return 1;
}

Bool closePrinter(void *)
{
    ++spooler.closes;
    return 1;
}

Dword getLastError()
{
    return spooler.lastError;
}

Dword formatMessage(Dword flags, const void *, Dword id, Dword, WideChar *buffer, Dword size, void *)
{
    if (flags != 0x1200 || size != 260 || id != 1801)
        return 0;
    const std::u16string text = u"The printer name is invalid.\r\n";
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WideChar));
    return Dword(text.size());
}

WinspoolApi fakeApi()
{
    WinspoolApi api;
    api.enumPrinters = enumPrinters;
    api.getDefaultPrinter = getDefaultPrinter;
    api.openPrinter = openPrinter;
    api.getPrinter = getPrinter;
    api.enumJobs = enumJobs;
    api.closePrinter = closePrinter;
    api.getLastError = getLastError;
    api.formatMessage = formatMessage;
    return api;
}

} // namespace

class TestWinspoolBackend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        spooler = Spooler{};
        spooler.printers = {
            {u"HP LaserJet M404", u"HP Universal", u"IP_192.168.1.20", u"Hall", 0x20010, 0x244, 2,
             {{u"ann", u"Report.pdf"}, {u"bo", u"Fotos \u00e9t\u00e9 \U0001F600"}}},
            {u"Brother HL-L2350DW", u"Brother Driver", u"USB001", u"", 0, 0x40, 0, {}},
        };
        spooler.defaultName = u"Brother HL-L2350DW";
    }

    void enumeratesWithTheTwoCallProtocol()
    {
        WinspoolBackend backend(fakeApi());
        QCOMPARE(backend.enumeratePrinters(), (std::vector<std::string>{"HP LaserJet M404", "Brother HL-L2350DW"}));
        QCOMPARE(spooler.sizeQueries, 1);
        QCOMPARE(spooler.fills, 1);
        spooler.printers.clear();
        QVERIFY(backend.enumeratePrinters().empty());
    }

    void defaultPrinter()
    {
        WinspoolBackend backend(fakeApi());
        QCOMPARE(backend.defaultPrinter(), std::optional<std::string>("Brother HL-L2350DW"));
        spooler.defaultName.clear();
        QCOMPARE(backend.defaultPrinter(), std::nullopt);
    }

    void queriesAPrinterWithItsJobsAndClosesIt()
    {
        WinspoolBackend backend(fakeApi());
        const PrinterQuery query = backend.queryPrinter("HP LaserJet M404", true);
        QCOMPARE(int(query.outcome), int(PrinterQuery::Outcome::Record));
        QCOMPARE(query.info.name, std::string("HP LaserJet M404"));
        QCOMPARE(query.info.status, Dword(0x20010));
        QCOMPARE(query.info.attributes, Dword(0x244));
        QCOMPARE(query.info.portName, std::string("IP_192.168.1.20"));
        QCOMPARE(query.info.shareName, std::string()); // a null pointer reads as ""
        QCOMPARE(query.info.jobCount, Dword(2));
        QCOMPARE(query.info.jobs.size(), std::size_t(2));
        QCOMPARE(query.info.jobs[1].owner, std::string("bo"));
        QCOMPARE(query.info.jobs[1].document, std::string("Fotos \u00e9t\u00e9 \U0001F600"));
        QCOMPARE(query.info.jobs[1].id, Dword(11));
        QCOMPARE(spooler.opens, 1);
        QCOMPARE(spooler.closes, 1);

        const PrinterQuery withoutJobs = backend.queryPrinter("HP LaserJet M404", false);
        QVERIFY(withoutJobs.info.jobs.empty());
        QCOMPARE(spooler.closes, 2);
    }

    void anOpenFailureCarriesTheSystemText()
    {
        WinspoolBackend backend(fakeApi());
        const PrinterQuery query = backend.queryPrinter("Nope", true);
        QCOMPARE(int(query.outcome), int(PrinterQuery::Outcome::OpenFailed));
        QCOMPARE(query.errorText, std::string("The printer name is invalid.\r\n"));
        QCOMPARE(spooler.closes, 0); // nothing was opened
    }

    void aZeroSizeGivesNoRecordButStillCloses()
    {
        spooler.getPrinterGivesNothing = true;
        WinspoolBackend backend(fakeApi());
        QCOMPARE(int(backend.queryPrinter("HP LaserJet M404", true).outcome), int(PrinterQuery::Outcome::NoRecord));
        QCOMPARE(spooler.closes, spooler.opens);
    }

    void anIncompleteTableDoesNothing()
    {
        WinspoolBackend backend(WinspoolApi{});
        QVERIFY(backend.enumeratePrinters().empty());
        QCOMPARE(backend.defaultPrinter(), std::nullopt);
        QCOMPARE(int(backend.queryPrinter("x", false).outcome), int(PrinterQuery::Outcome::OpenFailed));
    }

    void utf16Conversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("Office");
        QTest::newRow("accents") << QStringLiteral("Bur\u00e9au \u00dcbung");
        QTest::newRow("astral") << QString::fromUtf8("Emoji \U0001F5A8");
    }
    void utf16Conversion()
    {
        QFETCH(QString, text);
        const std::u16string wide = utf8ToWide(text.toStdString());
        QCOMPARE(QString::fromStdU16String(wide), text);
        QCOMPARE(QString::fromStdString(safeWideToString(wide.c_str())), text);
        QCOMPARE(safeWideToString(nullptr), std::string());
    }
};

QTEST_GUILESS_MAIN(TestWinspoolBackend)
#include "tst_winspool_backend.moc"

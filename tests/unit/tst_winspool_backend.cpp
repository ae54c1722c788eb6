// The Windows spooler backend over a scripted spooler table: the two-call size
// protocol, the 64-bit level-2 printer and level-1 job records, UTF-16 texts,
// the job cap, handles always closed. Plain C++: the same cases run natively
// and, in the Windows cross build, under Wine with the real structure layout.

#include "plain_test.h"
#include "platform/spooler/winspool_backend.h"

#include <algorithm>
#include <cstring>

using namespace quillmark::spooler;

namespace {

// A printer handle in these tests is a pointer to one of these inside spooler.printers, so the
// vector must not change while a handle is open.
struct FakePrinter {
    std::u16string name, driver, port, location;
    Dword status = 0, attributes = 0, jobs = 0;
    std::vector<std::pair<std::u16string, std::u16string>> jobList; // user, document
};

// The scripted spooler: what it holds and what was asked of it.
struct Spooler {
    std::vector<FakePrinter> printers;
    std::u16string defaultName;
    // Makes getPrinter fail with a needed size of 0, which leaves the backend nothing to allocate.
    bool getPrinterGivesNothing = false;
    bool ignoresTheJobCap = false; // returns every job, however many were asked for
    Dword lastError = 0;
    // sizeQueries and fills count enumPrinters calls only; opens counts successful opens, so it
    // can be compared directly with closes.
    int opens = 0, closes = 0, sizeQueries = 0, fills = 0;
} spooler;

// Lays `count` structures out at the start of `buffer` and their texts after
// them, as the spooler does; returns the bytes needed.
template <typename Record, typename Fill>
Dword layOut(std::uint8_t *buffer, Dword size, std::size_t count, std::size_t textUnits, Fill fill)
{
    // Texts are counted in UTF-16 units, terminators included. The two printers of resetSpooler
    // need 51 + 42 = 93 units, so 186 bytes on top of two records.
    const Dword needed = Dword(count * sizeof(Record) + textUnits * sizeof(WideChar));
    // A null or short buffer is left untouched and only the size comes back, so one function
    // serves both the size query and the fill.
    if (!buffer || size < needed)
        return needed;
    auto *records = reinterpret_cast<Record *>(buffer);
    auto *texts = reinterpret_cast<WideChar *>(buffer + count * sizeof(Record));
    // The cursor is captured by reference and moves past each text and its terminator, so texts of
    // later records follow those of earlier ones. The returned pointer points into the caller's
    // buffer and is valid only as long as that buffer.
    auto place = [&texts](const std::u16string &text) {
        WideChar *start = texts;
        std::memcpy(texts, text.c_str(), (text.size() + 1) * sizeof(WideChar));
        texts += text.size() + 1;
        return start;
    };
    // Fields that fill does not set, such as shareName, keep whatever the caller's buffer held.
    for (std::size_t i = 0; i < count; ++i)
        fill(records[i], i, place);
    return needed;
}

// The 4 is one terminator for each text. This sum must match the place calls in fillPrinter: a
// text placed there but not counted here would be written past the size reported as needed.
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

Bool QUILLMARK_WINAPI enumPrinters(Dword flags, WideChar *, Dword level, std::uint8_t *buffer, Dword size,
                                   Dword *needed, Dword *returned)
{
    // Any other request fails before needed is set, so a backend that asks with different
    // arguments gets no printers and the test fails.
    if (flags != 6 || level != 2)
        return 0;
    std::size_t units = 0;
    for (const FakePrinter &p : spooler.printers)
        units += unitsOf(p);
    *needed = layOut<PrinterInfo2>(
        buffer, size, spooler.printers.size(), units,
        [](PrinterInfo2 &r, std::size_t i, auto place) { fillPrinter(r, spooler.printers[i], place); });
    // The same condition as in layOut, so a fill is counted only when records were really written.
    // With no printers needed is 0, and a null buffer still ends here as a failure.
    if (!buffer || size < *needed) {
        ++spooler.sizeQueries;
        return 0;
    }
    ++spooler.fills;
    *returned = Dword(spooler.printers.size());
    return 1;
}

Bool QUILLMARK_WINAPI getDefaultPrinter(WideChar *buffer, Dword *size)
{
    if (spooler.defaultName.empty()) {
        *size = 0;
        return 0;
    }
    // This size is in characters with the terminator, not in bytes as in the other calls: the
    // 18-character default name needs 19.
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

Bool QUILLMARK_WINAPI openPrinter(WideChar *name, void **handle, void *)
{
    // Iterates by reference because the address of the element becomes the handle; a copy would be
    // gone once the loop ends.
    for (const FakePrinter &p : spooler.printers) {
        if (p.name == name) {
            ++spooler.opens;
            *handle = const_cast<FakePrinter *>(&p);
            return 1;
        }
    }
    // Only this failure sets the error code. The backend can reach its text through getLastError
    // and then formatMessage, which knows this one code.
    spooler.lastError = 1801; // ERROR_INVALID_PRINTER_NAME
    return 0;
}

Bool QUILLMARK_WINAPI getPrinter(void *handle, Dword level, std::uint8_t *buffer, Dword size, Dword *needed)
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
    // True exactly when layOut had room to write the record; needed is set either way.
    return buffer && size >= *needed;
}

Bool QUILLMARK_WINAPI enumJobs(void *handle, Dword first, Dword count, Dword level, std::uint8_t *buffer, Dword size,
                               Dword *needed, Dword *returned)
{
    // Pins the request itself: level 1, from the first job, 1000 at most. A backend that asked for
    // another number would get no jobs.
    if (first != 0 || count != 1000 || level != 1)
        return 0;
    const FakePrinter &p = *byHandle(handle);
    const std::size_t listed =
        spooler.ignoresTheJobCap ? p.jobList.size() : std::min<std::size_t>(count, p.jobList.size());
    // An empty queue is a success with both sizes 0, unlike a size query, which returns 0 with
    // needed set.
    if (listed == 0) {
        *needed = 0;
        *returned = 0;
        return 1;
    }
    std::size_t units = 0;
    for (std::size_t i = 0; i < listed; ++i)
        units += p.jobList[i].first.size() + p.jobList[i].second.size() + 2;
    *needed = layOut<JobInfo1>(buffer, size, listed, units, [&p](JobInfo1 &r, std::size_t i, auto place) {
        // Ids start at 10 so that an id cannot pass for an index: job 1 has id 11 and job 999 has
        // id 1009.
        r.jobId = Dword(10 + i);
        r.userName = place(p.jobList[i].first);
        r.document = place(p.jobList[i].second);
        r.status = i == 0 ? 0x1 : 0x10; // the first held, the others printing
        r.totalPages = 2;
        // The third value is the day of the week, so this is 15 December 2026, 09:30:05.250. In
        // UTC that is 1797327005 seconds since 1970, the number the query test expects with the
        // milliseconds dropped.
        r.submitted = {2026, 12, 2, 15, 9, 30, 5, 250};
    });
    if (!buffer || size < *needed)
        return 0;
    *returned = Dword(listed);
    return 1;
}

Bool QUILLMARK_WINAPI closePrinter(void *)
{
    // Counts calls without looking at the handle, so a double close shows as more closes than
    // opens.
    ++spooler.closes;
    return 1;
}

Dword QUILLMARK_WINAPI getLastError()
{
    return spooler.lastError;
}

Dword QUILLMARK_WINAPI formatMessage(Dword flags, const void *, Dword id, Dword, WideChar *buffer, Dword size, void *)
{
    if (flags != 0x1200 || size != 260 || id != 1801)
        return 0;
    const std::u16string text = u"The printer name is invalid.\r\n";
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WideChar));
    // The length leaves out the terminator, though it was copied too. The line break at the end
    // belongs to the text and is expected in errorText.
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

void resetSpooler()
{
    // Replaces the whole state, so switches and counters set by one test do not reach the next.
    // Call it before changing a switch or taking a reference to a printer.
    spooler = Spooler{};
    spooler.printers = {
        {u"HP LaserJet M404",
         u"HP Universal",
         u"IP_192.168.1.20",
         u"Hall",
         0x20010,
         0x244,
         2,
         {{u"ann", u"Report.pdf"}, {u"bo", u"Fotos \u00e9t\u00e9 \U0001F600"}}},
        {u"Brother HL-L2350DW", u"Brother Driver", u"USB001", u"", 0, 0x40, 0, {}},
    };
    spooler.defaultName = u"Brother HL-L2350DW";
}

using Names = std::vector<std::string>;

PLAIN_TEST(enumeratesWithTheTwoCallProtocol)
{
    resetSpooler();
    WinspoolBackend backend(fakeApi());
    PLAIN_CHECK_EQ(backend.enumeratePrinters(), (Names{"HP LaserJet M404", "Brother HL-L2350DW"}));
    PLAIN_CHECK_EQ(spooler.sizeQueries, 1);
    PLAIN_CHECK_EQ(spooler.fills, 1);
    // Cleared only after the counters were checked, since the second enumeration adds a size query
    // of its own.
    spooler.printers.clear();
    PLAIN_CHECK(backend.enumeratePrinters().empty());
}

PLAIN_TEST(defaultPrinter)
{
    resetSpooler();
    WinspoolBackend backend(fakeApi());
    PLAIN_CHECK_EQ(backend.defaultPrinter(), std::optional<std::string>("Brother HL-L2350DW"));
    spooler.defaultName.clear();
    PLAIN_CHECK(!backend.defaultPrinter());
}

PLAIN_TEST(queriesAPrinterWithItsJobsAndClosesIt)
{
    resetSpooler();
    WinspoolBackend backend(fakeApi());
    const PrinterQuery query = backend.queryPrinter("HP LaserJet M404", true);
    PLAIN_CHECK_EQ(int(query.outcome), int(PrinterQuery::Outcome::Record));
    PLAIN_CHECK_EQ(query.info.name, std::string("HP LaserJet M404"));
    PLAIN_CHECK_EQ(query.info.status, Dword(0x20010));
    PLAIN_CHECK_EQ(query.info.attributes, Dword(0x244));
    PLAIN_CHECK_EQ(query.info.driverName, std::string("HP Universal"));
    PLAIN_CHECK_EQ(query.info.portName, std::string("IP_192.168.1.20"));
    PLAIN_CHECK_EQ(query.info.location, std::string("Hall"));
    PLAIN_CHECK_EQ(query.info.shareName, std::string()); // a null pointer reads as ""
    PLAIN_CHECK_EQ(query.info.jobCount, Dword(2));
    PLAIN_CHECK_EQ(query.info.jobs.size(), std::size_t(2));
    PLAIN_CHECK_EQ(query.info.jobs[1].owner, std::string("bo"));
    // The emoji is a surrogate pair in UTF-16 and must become one four-byte UTF-8 sequence, not
    // two separate halves.
    PLAIN_CHECK_EQ(query.info.jobs[1].document, std::string("Fotos \xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80"));
    PLAIN_CHECK_EQ(query.info.jobs[1].id, Dword(11));
    PLAIN_CHECK_EQ(query.info.jobs[1].status, Dword(0x10));
    PLAIN_CHECK_EQ(query.info.jobs[1].totalPages, Dword(2));
    // A printing job's submission time (UTC) stands in for when it began; a
    // held job has not begun.
    PLAIN_CHECK_EQ(query.info.jobs[1].processingSince, std::int64_t(1797327005));
    PLAIN_CHECK_EQ(query.info.jobs[0].processingSince, std::int64_t(0));
    PLAIN_CHECK_EQ(spooler.opens, 1);
    PLAIN_CHECK_EQ(spooler.closes, 1);

    const PrinterQuery withoutJobs = backend.queryPrinter("HP LaserJet M404", false);
    PLAIN_CHECK(withoutJobs.info.jobs.empty());
    // One more close for the second query: leaving out the jobs must not skip closing the handle.
    PLAIN_CHECK_EQ(spooler.closes, 2);
}

// More queued jobs than the cap: the first 1000 are listed, the count stays
// the spooler's, also when a spooler hands back more than it was asked for.
PLAIN_TEST(listsAtMostAThousandJobs)
{
    for (const bool ignoresTheCap : {false, true}) {
        PLAIN_ROW(ignoresTheCap ? "spooler returns every job" : "spooler honours the cap");
        resetSpooler();
        spooler.ignoresTheJobCap = ignoresTheCap;
        // Refers to the printer inside the spooler, so the edits below reach the fake; the reset
        // above must come first because it replaces the vector.
        FakePrinter &busy = spooler.printers[0];
        busy.jobList.clear();
        for (int i = 0; i < 1200; ++i)
            busy.jobList.emplace_back(u"ann", u"Page " + std::u16string(1, char16_t(u'A' + i % 26)));
        busy.jobs = 1200;
        WinspoolBackend backend(fakeApi());
        const PrinterQuery query = backend.queryPrinter("HP LaserJet M404", true);
        // The count comes from the printer record, set to 1200 above, and not from the length of
        // the capped list.
        PLAIN_CHECK_EQ(query.info.jobCount, Dword(1200));
        PLAIN_CHECK_EQ(query.info.jobs.size(), std::size_t(1000));
        PLAIN_CHECK_EQ(query.info.jobs.front().id, Dword(10));
        PLAIN_CHECK_EQ(query.info.jobs.back().id, Dword(1009));
        PLAIN_CHECK_EQ(query.info.jobs.back().document, std::string("Page L")); // job 999: 999 % 26 = 11
    }
}

PLAIN_TEST(anOpenFailureCarriesTheSystemText)
{
    resetSpooler();
    WinspoolBackend backend(fakeApi());
    const PrinterQuery query = backend.queryPrinter("Nope", true);
    PLAIN_CHECK_EQ(int(query.outcome), int(PrinterQuery::Outcome::OpenFailed));
    PLAIN_CHECK_EQ(query.errorText, std::string("The printer name is invalid.\r\n"));
    PLAIN_CHECK_EQ(spooler.closes, 0); // nothing was opened
}

PLAIN_TEST(aZeroSizeGivesNoRecordButStillCloses)
{
    resetSpooler();
    spooler.getPrinterGivesNothing = true;
    WinspoolBackend backend(fakeApi());
    // The open succeeded here, so the outcome differs from OpenFailed and there is a handle to
    // close.
    PLAIN_CHECK_EQ(int(backend.queryPrinter("HP LaserJet M404", true).outcome), int(PrinterQuery::Outcome::NoRecord));
    PLAIN_CHECK_EQ(spooler.closes, spooler.opens);
}

PLAIN_TEST(anIncompleteTableDoesNothing)
{
    resetSpooler();
    // None of the fake functions is filled in, so each call has to give its empty result or
    // failure without one.
    WinspoolBackend backend(WinspoolApi{});
    PLAIN_CHECK(backend.enumeratePrinters().empty());
    PLAIN_CHECK(!backend.defaultPrinter());
    PLAIN_CHECK_EQ(int(backend.queryPrinter("x", false).outcome), int(PrinterQuery::Outcome::OpenFailed));
}

PLAIN_TEST(utf16Conversion)
{
    // The UTF-8 literals are split because a hex escape takes every hex digit that follows: "\xa9"
    // joined to "au" would read the a as part of the number.
    const std::pair<const char *, std::u16string> cases[] = {
        {"Office", u"Office"},
        {"Bur\xc3\xa9"
         "au \xc3\x9c"
         "bung",
         u"Bur\u00e9au \u00dcbung"},
        {"Emoji \xf0\x9f\x96\xa8", u"Emoji \U0001F5A8"},
    };
    for (const auto &[utf8, utf16] : cases) {
        PLAIN_ROW(utf8);
        PLAIN_CHECK(utf8ToWide(utf8) == utf16);
        PLAIN_CHECK_EQ(safeWideToString(utf16.c_str()), std::string(utf8));
    }
    PLAIN_CHECK_EQ(safeWideToString(nullptr), std::string());
    const WideChar loneSurrogate[] = {u'a', 0xD800, u'b', 0};
    PLAIN_CHECK_EQ(safeWideToString(loneSurrogate),
                   std::string("a\xef\xbf\xbd"
                               "b"));
}

PLAIN_TEST_MAIN()

/*
 * Reads printers, the default printer and jobs through a table of Windows spooler functions, and
 * turns their UTF-16 records into UTF-8 values. Variable-sized data is fetched in two calls: the
 * first, without a buffer, reports the size, and the second fills a buffer of that size. The
 * records and the strings they point to live in that buffer, so everything is copied out before it
 * is freed. Each query method first checks that the table is complete and otherwise returns
 * without calling the spooler.
 */
#include "platform/spooler/winspool_backend.h"

#include "platform/spooler/spooler_bits.h"

#include <chrono>

namespace quillmark::spooler {

namespace {

constexpr Dword kLocalAndConnections = 0x2 | 0x4; // PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS
// FORMAT_MESSAGE_FROM_SYSTEM with FORMAT_MESSAGE_IGNORE_INSERTS. Some system messages hold
// placeholders such as %1, and no arguments are passed to fill them.
constexpr Dword kFormatFromSystemIgnoreInserts = 0x1000 | 0x200;
// Counted in UTF-16 units, not in bytes.
constexpr Dword kErrorTextUnits = 260;

// A zero-filled buffer owned by the function that made it, aligned for the
// structures the spooler writes into it; freed when the function returns.
class Buffer {
public:
    // Rounds up to whole 8-byte words: 13 bytes become (13 + 7) / 8 = 2 words, or 16 bytes. The
    // 64-bit elements give the alignment that the pointers in the records need.
    explicit Buffer(Dword bytes) : m_words((bytes + 7) / 8, 0) {}
    std::uint8_t *bytes() { return reinterpret_cast<std::uint8_t *>(m_words.data()); }

private:
    std::vector<std::uint64_t> m_words;
};

// Closes the printer handle when the query is done with it, on every path.
class PrinterHandle {
public:
    // Keeps a reference to the function table, which must therefore outlive this object.
    PrinterHandle(const WinspoolApi &api, void *handle) : m_api(api), m_handle(handle) {}
    ~PrinterHandle()
    {
        if (m_handle)
            m_api.closePrinter(m_handle);
    }
    // A copy would close the same handle a second time.
    PrinterHandle(const PrinterHandle &) = delete;
    PrinterHandle &operator=(const PrinterHandle &) = delete;
    void *get() const { return m_handle; }

private:
    const WinspoolApi &m_api;
    void *m_handle;
};

// Expects a code point up to 0x10FFFF that is not a surrogate. U+20AC takes the three-byte branch
// and becomes E2 82 AC.
void appendUtf8(std::string &out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

// A SYSTEMTIME in UTC as seconds since the epoch; 0 for a date that is not one.
std::int64_t secondsSinceEpoch(const SystemTime &time)
{
    using namespace std::chrono;
    const year_month_day date{year(time.year), month(time.month), day(time.day)};
    // The checks come before the arithmetic because converting a date that is not ok(), such as 30
    // February, gives an unspecified result.
    if (time.year < 1970 || !date.ok() || time.hour > 23 || time.minute > 59 || time.second > 59)
        return 0;
    // The sum has the precision of its finest part, seconds, so count() needs no scaling:
    // 1970-01-02 00:01:00 gives 86460.
    const auto at = sys_days(date) + hours(time.hour) + minutes(time.minute) + seconds(time.second);
    return at.time_since_epoch().count();
}

} // namespace

// One missing function makes the whole table unusable, which lets the methods test once and then
// call any of its entries without a null check.
bool WinspoolApi::complete() const
{
    return enumPrinters && getDefaultPrinter && openPrinter && getPrinter && enumJobs && closePrinter && getLastError
        && formatMessage;
}

std::string safeWideToString(const WideChar *text)
{
    std::string out;
    // A null pointer reads as an empty text, so callers can pass a record's string fields without
    // testing them.
    if (!text)
        return out;
    for (const WideChar *p = text; *p; ++p) {
        std::uint32_t unit = *p;
        // Looking at p[1] stays inside the text: the current unit is not the terminator, so the
        // next one is at worst the terminator, which is no low surrogate. D83D DE00 gives 0x10000
        // + 0xF400 + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (std::uint32_t(p[1]) - 0xDC00);
            ++p;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD; // a lone surrogate
        }
        appendUtf8(out, unit);
    }
    return out;
}

std::u16string utf8ToWide(const std::string &text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The defaults cover a byte that cannot lead a sequence and a sequence cut off by the end
        // of the text: that one byte becomes U+FFFD and reading goes on at the next.
        std::uint32_t codePoint = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead >> 5) == 0x6 && i + 1 < text.size()) {
            codePoint = ((lead & 0x1F) << 6) | (text[i + 1] & 0x3F);
            length = 2;
        } else if ((lead >> 4) == 0xE && i + 2 < text.size()) {
            codePoint = ((lead & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            length = 3;
        } else if ((lead >> 3) == 0x1E && i + 3 < text.size()) {
            codePoint = ((lead & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6)
                | (text[i + 3] & 0x3F);
            length = 4;
        }
        // Code points beyond 16 bits need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
        // upper bits give D83D and whose lower ten give DE00.
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out += char16_t(0xD800 + (codePoint >> 10));
            out += char16_t(0xDC00 + (codePoint & 0x3FF));
        } else {
            out += char16_t(codePoint);
        }
        i += length;
    }
    return out;
}

WinspoolBackend::WinspoolBackend(WinspoolApi api) : m_api(api)
{
}

std::string WinspoolBackend::lastErrorMessage()
{
    // Call this directly after the failed function, since another Windows call may replace the
    // thread's error code. It is read first here for the same reason.
    const Dword code = m_api.getLastError();
    // Filled with zeros so that the text reads as empty if no message is written.
    WideChar text[kErrorTextUnits] = {};
    m_api.formatMessage(kFormatFromSystemIgnoreInserts, nullptr, code, 0, text, kErrorTextUnits, nullptr);
    text[kErrorTextUnits - 1] = 0;
    return safeWideToString(text); // as Windows words it, line break included
}

std::vector<std::string> WinspoolBackend::enumeratePrinters()
{
    std::vector<std::string> names;
    if (!m_api.complete())
        return names;
    Dword needed = 0;
    Dword returned = 0;
    // This call has no room to write to and only reports the bytes needed. Zero means there is
    // nothing to list, and the result is empty.
    m_api.enumPrinters(kLocalAndConnections, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return names;
    Buffer buffer(needed);
    // Cleared so that the loop relies on the count from the second call, not on one left by the
    // sizing call.
    returned = 0;
    m_api.enumPrinters(kLocalAndConnections, nullptr, 2, buffer.bytes(), needed, &needed, &returned);
    // The cast matches the level 2 passed above; level and structure must change together.
    const auto *printers = reinterpret_cast<const PrinterInfo2 *>(buffer.bytes());
    for (Dword i = 0; i < returned; ++i)
        names.push_back(safeWideToString(printers[i].printerName));
    return names;
}

std::optional<std::string> WinspoolBackend::defaultPrinter()
{
    if (!m_api.complete())
        return std::nullopt;
    Dword size = 0; // in characters, terminator included
    m_api.getDefaultPrinter(nullptr, &size);
    if (size == 0)
        return std::nullopt;
    // One unit more than reported, all zero, so the name is terminated in any case.
    std::vector<WideChar> name(size + 1, 0);
    // The default can change or vanish between the two calls; a failure here reads as having none.
    if (!m_api.getDefaultPrinter(name.data(), &size))
        return std::nullopt;
    return safeWideToString(name.data());
}

PrinterQuery WinspoolBackend::queryPrinter(const std::string &name, bool withJobs)
{
    PrinterQuery query;
    if (!m_api.complete()) {
        query.outcome = PrinterQuery::Outcome::OpenFailed;
        query.errorText = "the print spooler functions are not available";
        return query;
    }
    std::u16string wideName = utf8ToWide(name);
    void *raw = nullptr;
    if (!m_api.openPrinter(wideName.data(), &raw, nullptr)) {
        query.outcome = PrinterQuery::Outcome::OpenFailed;
        // The error text is fetched before any other spooler call is made.
        query.errorText = lastErrorMessage();
        return query;
    }
    // Created only after the open succeeded. From here on each return closes the handle, and since
    // it is declared before the buffers, it is closed after they are freed.
    const PrinterHandle handle(m_api, raw);

    Dword needed = 0;
    m_api.getPrinter(handle.get(), 2, nullptr, 0, &needed);
    if (needed == 0) {
        query.outcome = PrinterQuery::Outcome::NoRecord;
        return query;
    }
    Buffer buffer(needed);
    m_api.getPrinter(handle.get(), 2, buffer.bytes(), needed, &needed);
    const auto &printer = *reinterpret_cast<const PrinterInfo2 *>(buffer.bytes());

    PrinterInfo &info = query.info;
    info.name = safeWideToString(printer.printerName);
    info.status = printer.status;
    info.attributes = printer.attributes;
    info.driverName = safeWideToString(printer.driverName);
    info.portName = safeWideToString(printer.portName);
    info.shareName = safeWideToString(printer.shareName);
    info.location = safeWideToString(printer.location);
    info.comment = safeWideToString(printer.comment);
    info.printProcessor = safeWideToString(printer.printProcessor);
    info.datatype = safeWideToString(printer.datatype);
    // The spooler's own count, set whether or not jobs are asked for. It can exceed the number of
    // listed jobs, which stops at kMaxJobs.
    info.jobCount = printer.jobs;
    info.averagePpm = printer.averagePpm;

    if (withJobs) {
        Dword jobBytes = 0;
        Dword jobCount = 0;
        m_api.enumJobs(handle.get(), 0, Dword(kMaxJobs), 1, nullptr, 0, &jobBytes, &jobCount);
        // No bytes needed means no jobs to read; the list stays empty and the query still ends as
        // Record.
        if (jobBytes != 0) {
            Buffer jobBuffer(jobBytes);
            jobCount = 0;
            m_api.enumJobs(handle.get(), 0, Dword(kMaxJobs), 1, jobBuffer.bytes(), jobBytes, &jobBytes, &jobCount);
            const auto *jobs = reinterpret_cast<const JobInfo1 *>(jobBuffer.bytes());
            for (Dword i = 0; i < jobCount && i < Dword(kMaxJobs); ++i) {
                // The spooler keeps no time at which printing began; the
                // submission time is the nearest it has. It is never later, so
                // a job that waited behind others reads as processing longer
                // than it has, which only offers cancelling sooner (the user
                // still decides).
                const bool printing = jobs[i].status & JobStatus::Printing;
                // The values are matched to JobInfo by position, so their order must follow its
                // fields. A job that is not printing gets 0, which stands for not begun.
                info.jobs.push_back({jobs[i].jobId, safeWideToString(jobs[i].userName),
                                     safeWideToString(jobs[i].document), jobs[i].status, jobs[i].totalPages,
                                     printing ? secondsSinceEpoch(jobs[i].submitted) : 0});
            }
        }
    }
    query.outcome = PrinterQuery::Outcome::Record;
    return query;
}

#if !defined(_WIN32)
// Elsewhere than on Windows the table has no functions to offer, so complete() is what keeps the
// backend from calling through it.
WinspoolApi loadWinspoolApi()
{
    return {};
}
#endif

} // namespace quillmark::spooler

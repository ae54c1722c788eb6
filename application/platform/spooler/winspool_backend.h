#pragma once

// The print system over the Windows print spooler (winspool.drv), read at the
// documented 64-bit layouts. Plain C++: the spooler functions are reached
// through a table, bound at run time on Windows and replaced by tests
// elsewhere, so this logic builds and is tested on every platform.

#include "platform/spooler/spooler_backend.h"

#include <cstdint>

#if defined(_WIN32)
#define QUILLMARK_WINAPI __stdcall
#else
#define QUILLMARK_WINAPI
#endif

namespace quillmark::spooler {

using Bool = int;            // BOOL
using Dword = std::uint32_t; // DWORD
using WideChar = char16_t;   // WCHAR: UTF-16

// PRINTER_INFO_2W.
struct PrinterInfo2 {
    WideChar *serverName;
    WideChar *printerName;
    WideChar *shareName;
    WideChar *portName;
    WideChar *driverName;
    WideChar *comment;
    WideChar *location;
    void *devMode;
    WideChar *sepFile;
    WideChar *printProcessor;
    WideChar *datatype;
    WideChar *parameters;
    void *securityDescriptor;
    Dword attributes;
    Dword priority;
    Dword defaultPriority;
    Dword startTime;
    Dword untilTime;
    Dword status;
    Dword jobs;
    Dword averagePpm;
};

struct SystemTime {
    std::uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// JOB_INFO_1W.
struct JobInfo1 {
    Dword jobId;
    WideChar *printerName;
    WideChar *machineName;
    WideChar *userName;
    WideChar *document;
    WideChar *datatype;
    WideChar *statusText;
    Dword status;
    Dword priority;
    Dword position;
    Dword totalPages;
    Dword pagesPrinted;
    SystemTime submitted;
};

static_assert(sizeof(void *) == 8, "the spooler structures are read at their 64-bit layout");
static_assert(sizeof(PrinterInfo2) == 13 * 8 + 8 * 4, "PRINTER_INFO_2W layout");
static_assert(sizeof(JobInfo1) == 8 + 6 * 8 + 5 * 4 + 16 + 4, "JOB_INFO_1W layout");

// The spooler and kernel functions used, in their wide-character forms.
struct WinspoolApi {
    Bool(QUILLMARK_WINAPI *enumPrinters)(Dword flags, WideChar *name, Dword level, std::uint8_t *buffer, Dword size,
                                         Dword *needed, Dword *returned) = nullptr;
    Bool(QUILLMARK_WINAPI *getDefaultPrinter)(WideChar *buffer, Dword *size) = nullptr;
    Bool(QUILLMARK_WINAPI *openPrinter)(WideChar *name, void **handle, void *defaults) = nullptr;
    Bool(QUILLMARK_WINAPI *getPrinter)(void *handle, Dword level, std::uint8_t *buffer, Dword size,
                                       Dword *needed) = nullptr;
    Bool(QUILLMARK_WINAPI *enumJobs)(void *handle, Dword firstJob, Dword jobCount, Dword level, std::uint8_t *buffer,
                                     Dword size, Dword *needed, Dword *returned) = nullptr;
    Bool(QUILLMARK_WINAPI *closePrinter)(void *handle) = nullptr;
    Dword(QUILLMARK_WINAPI *getLastError)() = nullptr;
    Dword(QUILLMARK_WINAPI *formatMessage)(Dword flags, const void *source, Dword messageId, Dword languageId,
                                           WideChar *buffer, Dword size, void *arguments) = nullptr;

    bool complete() const;
};

// Binds the table from winspool.drv and kernel32.dll (Windows only; elsewhere
// an empty table).
WinspoolApi loadWinspoolApi();

// UTF-16 text (zero-terminated) to UTF-8; a null pointer gives "".
std::string safeWideToString(const WideChar *text);
std::u16string utf8ToWide(const std::string &text);

class WinspoolBackend : public SpoolerBackend {
public:
    explicit WinspoolBackend(WinspoolApi api);

    std::vector<std::string> enumeratePrinters() override;
    std::optional<std::string> defaultPrinter() override;
    PrinterQuery queryPrinter(const std::string &name, bool withJobs) override;

    // The system's text for the last error of the calling thread.
    std::string lastErrorMessage();

private:
    WinspoolApi m_api;
};

} // namespace quillmark::spooler

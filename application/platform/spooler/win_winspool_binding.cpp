// Binds the spooler functions at run time from winspool.drv and kernel32.dll.
// Windows only.

#include "platform/spooler/winspool_backend.h"

#include <windows.h>

namespace quillmark::spooler {

namespace {
// Function is deduced from the slot, so the address takes on the signature declared in
// WinspoolApi, which must match the exported function.
template <typename Function>
void bind(Function &slot, HMODULE module, const char *name)
{
    // A name the module does not export leaves the slot null, which complete() then reports.
    slot = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}
} // namespace

WinspoolApi loadWinspoolApi()
{
    WinspoolApi api;
    // The library stays loaded, because the bound pointers lead into it.
    HMODULE winspool = LoadLibraryW(L"winspool.drv");
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // With either module missing the whole table stays null, and the backend takes its early
    // exits.
    if (!winspool || !kernel)
        return api;
    bind(api.enumPrinters, winspool, "EnumPrintersW");
    bind(api.getDefaultPrinter, winspool, "GetDefaultPrinterW");
    bind(api.openPrinter, winspool, "OpenPrinterW");
    bind(api.getPrinter, winspool, "GetPrinterW");
    bind(api.enumJobs, winspool, "EnumJobsW");
    bind(api.closePrinter, winspool, "ClosePrinter");
    bind(api.getLastError, kernel, "GetLastError");
    bind(api.formatMessage, kernel, "FormatMessageW");
    return api;
}

} // namespace quillmark::spooler

// The spooler layer over the real winspool.drv, bound at run time as the
// program binds it, under Wine, whose spooler reads the queues of the private
// CUPS scheduler (scripts/wine-session): Office_HP_9015 (the default),
// Problem_Brother_L2350 and Stopped_Canon_MF643. Wine's spooler leaves status,
// attributes and jobs empty; those are tested over the scripted table
// (tst_winspool_backend).

#include "plain_test.h"
#include "platform/spooler/winspool_backend.h"

#include <algorithm>

using namespace quillmark::spooler;
using Names = std::vector<std::string>;

PLAIN_TEST(bindsEveryFunction)
{
    PLAIN_CHECK(loadWinspoolApi().complete());
}

PLAIN_TEST(enumeratesTheSchedulersQueues)
{
    WinspoolBackend backend(loadWinspoolApi());
    Names names = backend.enumeratePrinters();
    std::sort(names.begin(), names.end());
    PLAIN_CHECK_EQ(names, (Names{"Office_HP_9015", "Problem_Brother_L2350", "Stopped_Canon_MF643"}));
}

PLAIN_TEST(namesTheDefaultPrinter)
{
    WinspoolBackend backend(loadWinspoolApi());
    PLAIN_CHECK_EQ(backend.defaultPrinter(), std::optional<std::string>("Office_HP_9015"));
}

PLAIN_TEST(readsOnePrintersRecord)
{
    WinspoolBackend backend(loadWinspoolApi());
    const PrinterQuery query = backend.queryPrinter("Problem_Brother_L2350", true);
    PLAIN_CHECK_EQ(int(query.outcome), int(PrinterQuery::Outcome::Record));
    PLAIN_CHECK_EQ(query.info.name, std::string("Problem_Brother_L2350"));
    // The texts sit where the 64-bit layout puts them: the port names the queue.
    PLAIN_CHECK(query.info.portName.find("Problem_Brother_L2350") != std::string::npos);
}

// A name the spooler does not know is an open failure with the system's text.
PLAIN_TEST(anUnknownNameFailsToOpenWithTheSystemText)
{
    WinspoolBackend backend(loadWinspoolApi());
    const PrinterQuery query = backend.queryPrinter("No_Such_Queue", true);
    PLAIN_CHECK_EQ(int(query.outcome), int(PrinterQuery::Outcome::OpenFailed));
    PLAIN_CHECK_EQ(query.errorText.substr(0, 21), std::string("Invalid printer name."));
}

PLAIN_TEST_MAIN()

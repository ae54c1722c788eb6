// The words of the spooler's status and attribute bits, and how a CUPS queue's
// facts map onto those bits. Plain C++: the same cases run natively and, in the
// Windows cross build, under Wine, so both platforms give the same words.

#include "plain_test.h"
#include "platform/cups/cups_state_mapping.h"
#include "platform/spooler/device_uri.h"
#include "platform/spooler/spooler_bits.h"
#include "platform/spooler/status_words.h"

using namespace quillmark;
using namespace quillmark::spooler;
using namespace quillmark::cups;
using Words = std::vector<std::string>;

namespace {

// Runs tables of inputs through the decoding functions and compares the resulting words, bits or
// fields with those written in each row. Status and attribute words are first checked from raw
// bits; the CUPS tests then turn a queue's facts into the same bits and read them with the same
// word functions, so a wrong word there can come from either step. The device tests take apart
// URIs with parseDeviceUri, and the last test compares job bits directly. Each row is named before
// its checks, since one loop runs the whole table.
struct BitsCase {
    const char *name;
    std::uint32_t bits;
    Words words;
};

} // namespace

PLAIN_TEST(status)
{
    // Words follow the bits from lowest to highest: 0x20010 is 0x10 plus 0x20000, so "Paper out"
    // comes before "Toner low". "Ready" stands for no word found, not just for zero, which is why
    // 0x40 and 0x80000000 give it too. 0x1FFFFBF is the lowest 25 bits without 0x40, hence 24
    // words.
    const BitsCase cases[] = {
        {"nothing", 0, {"Ready"}},
        {"paper problem has no word", 0x40, {"Ready"}},
        {"paper out and toner low", 0x20010, {"Paper out", "Toner low"}},
        {"paused, offline, door", 0x1 | 0x80 | 0x400000, {"Paused", "Offline", "Door open"}},
        {"power save and a bit above it", 0x1000000 | 0x2000000, {"Power save"}},
        {"only bits above", 0x80000000, {"Ready"}},
        {"every bit with a word",
         0x1FFFFBF,
         {"Paused",          "Error",         "Pending deletion", "Paper jam",  "Paper out",
          "Manual feed",     "Offline",       "I/O active",       "Busy",       "Printing",
          "Output bin full", "Not available", "Waiting",          "Processing", "Initializing",
          "Warming up",      "Toner low",     "No toner",         "Page punt",  "User intervention required",
          "Out of memory",   "Door open",     "Server unknown",   "Power save"}},
    };
    for (const BitsCase &c : cases) {
        PLAIN_ROW(c.name);
        PLAIN_CHECK_EQ(statusWords(c.bits), c.words);
    }
}

PLAIN_TEST(attributes)
{
    // The same rule with "None" as the word for nothing found: 0x244 is 0x4 + 0x40 + 0x200, giving
    // "Default", "Local" and "Do complete first", while 0x1000 lies above the twelve bits that
    // have words.
    const BitsCase cases[] = {
        {"nothing", 0, {"None"}},
        {"0x244", 0x244, {"Default", "Local", "Do complete first"}},
        {"queued shared network bidi", 0x1 | 0x8 | 0x10 | 0x800, {"Queued", "Shared", "Network", "Bi-directional"}},
        {"only bits above 0x800", 0x1000, {"None"}},
        {"every bit with a word",
         0xFFF,
         {"Queued", "Direct", "Default", "Shared", "Network", "Hidden", "Local", "Enable device queue",
          "Keep printed pages", "Do complete first", "Work offline", "Bi-directional"}},
    };
    for (const BitsCase &c : cases) {
        PLAIN_ROW(c.name);
        PLAIN_CHECK_EQ(attributeWords(c.bits), c.words);
    }
}

// The scheduler's state and reasons, read as the spooler's status words.
PLAIN_TEST(cupsState)
{
    struct Case {
        const char *name;
        // The scheduler's numbers for a printer: 3 is idle, 4 processing, 5 stopped.
        int state;
        // IPP reason keywords, which may end in -error, -warning or -report to tell how grave they
        // are.
        Words reasons;
        bool accepting;
        const char *message;
        Words words;
    };
    // State and reasons add up: a stopped queue with a jam is both "Paused" and "Paper jam". A
    // reason ending in -report adds nothing, an unknown -error becomes plain "Error" and an
    // unknown -warning is ignored. Door and cover share one bit, so the word appears once.
    // "Offline" needs the unreachable message and a queue that is processing: connecting-to-device
    // alone is not enough, and on an idle queue the same message is taken as left over from an
    // earlier job.
    const Case cases[] = {
        {"idle", 3, {"none"}, true, "", {"Ready"}},
        {"processing", 4, {}, true, "", {"Printing"}},
        {"stopped", 5, {"paused"}, true, "", {"Paused"}},
        {"not accepting", 3, {}, false, "", {"Not available"}},
        {"media empty, toner low", 3, {"media-empty-error", "toner-low-warning"}, true, "", {"Paper out", "Toner low"}},
        {"media needed report is only information", 3, {"media-needed-report"}, true, "", {"Ready"}},
        {"media needed warning", 3, {"media-needed-warning"}, true, "", {"Paper out"}},
        {"media needed, no suffix", 3, {"media-needed"}, true, "", {"Paper out"}},
        {"jam", 5, {"media-jam-error"}, true, "", {"Paused", "Paper jam"}},
        {"marker supply low/empty",
         3,
         {"marker-supply-low-warning", "marker-supply-empty-error"},
         true,
         "",
         {"Toner low", "No toner"}},
        {"toner empty", 3, {"toner-empty-error"}, true, "", {"No toner"}},
        {"a report only informs",
         3,
         {"offline-report", "toner-low-report", "marker-supply-empty-report"},
         true,
         "",
         {"Ready"}},
        {"device unreachable",
         4,
         {"connecting-to-device"},
         true,
         "The printer may not exist or is unavailable at this time.",
         {"Offline", "Printing"}},
        {"merely connecting", 4, {"connecting-to-device"}, true, "Connecting to printer.", {"Printing"}},
        {"device unreachable, between the backend's tries",
         4,
         {"none"},
         true,
         "The printer may not exist or is unavailable at this time.",
         {"Offline", "Printing"}},
        {"an idle printer's message of a job gone by",
         3,
         {"none"},
         true,
         "The printer may not exist or is unavailable at this time.",
         {"Ready"}},
        {"door and cover", 3, {"door-open-error", "cover-open-warning"}, true, "", {"Door open"}},
        {"output full", 3, {"output-area-full-warning"}, true, "", {"Output bin full"}},
        {"other error", 3, {"fuser-over-temp-error"}, true, "", {"Error"}},
        {"other warning ignored", 3, {"media-low-warning", "cups-insecure-filter-warning"}, true, "", {"Ready"}},
        {"spool full", 3, {"spool-area-full"}, true, "", {"Out of memory"}},
    };
    for (const Case &c : cases) {
        PLAIN_ROW(c.name);
        // Fresh facts for each row keep one row's reasons or message from leaking into the next.
        CupsPrinterFacts facts;
        facts.state = c.state;
        facts.reasons = c.reasons;
        facts.acceptingJobs = c.accepting;
        facts.stateMessage = c.message;
        // The order of the words comes from the bits, not from the reasons: "Offline" (0x80)
        // stands before "Printing" (0x400) in the unreachable rows.
        PLAIN_CHECK_EQ(statusWords(cupsStatusBits(facts)), c.words);
    }
}

PLAIN_TEST(cupsAttributes)
{
    struct Case {
        const char *deviceUri;
        bool isDefault;
        bool shared;
        Words words;
    };
    // Every queue is "Queued"; the flags add "Default" and "Shared", and the URI decides between
    // "Local" and "Network". The first row is thus 0x1 + 0x4 + 0x40 = 0x45, the second 0x1 + 0x8 +
    // 0x10 = 0x19. The scheme alone does not settle it: ipp is a network scheme, yet on localhost
    // it counts as local.
    const Case cases[] = {
        {"usb://Maker/Model?serial=1", true, false, {"Queued", "Default", "Local"}},
        {"ipp://10.0.0.5/ipp/print", false, true, {"Queued", "Shared", "Network"}},
        {"socket://printer.local:9100", false, false, {"Queued", "Network"}},
        {"file:///dev/null", false, false, {"Queued", "Local"}},
        {"ipp://localhost:60000/ipp/print", false, false, {"Queued", "Local"}}, // IPP over USB
        {"hp:/usb/OfficeJet_Pro?serial=CN1", false, false, {"Queued", "Local"}},
        {"dnssd://HP._ipp._tcp.local/?uuid=1", false, false, {"Queued", "Network"}},
    };
    for (const Case &c : cases) {
        PLAIN_ROW(c.deviceUri);
        CupsPrinterFacts facts;
        facts.deviceUri = c.deviceUri;
        facts.isDefault = c.isDefault;
        facts.shared = c.shared;
        PLAIN_CHECK_EQ(attributeWords(cupsAttributeBits(facts)), c.words);
    }
}

// One table says how a device URI reaches its printer.
PLAIN_TEST(deviceUris)
{
    struct Case {
        const char *name;
        const char *uri;
        DeviceLink link;
        // Expected in lower case and without user, port or IPv6 brackets; empty when the printer
        // is local, is only known as a service, or the host does not read.
        const char *host;
        std::string transport;
        int port; // the print path's
    };
    const DeviceLink local = DeviceLink::Local, network = DeviceLink::Network, service = DeviceLink::NetworkService,
                     unknown = DeviceLink::Unknown;
    const Case cases[] = {
        {"ipp by address", "ipp://10.0.0.5/ipp/print", network, "10.0.0.5", "Network", 631},
        {"ipps by name, port", "ipps://Printer.local:631/ipp/print", network, "printer.local", "Network", 631},
        {"ipp IPv6", "ipp://[fe80::1]:631/ipp/print", network, "fe80::1", "Network", 631},
        {"socket with user", "socket://admin@10.0.0.7:9100", network, "10.0.0.7", "Network", 9100},
        {"lpd", "lpd://10.0.0.8/queue", network, "10.0.0.8", "Network", 515},
        {"smb", "smb://server/printer", network, "server", "Network", 445},
        {"host that does not read", "socket://-v:9100", network, "", "Network", 0},
        {"no host at all", "ipp:///ipp/print", network, "", "Network", 0},
        {"IPP over USB", "ipp://localhost:60000/ipp/print", local, "", "USB", 0},
        {"this machine, another port", "ipp://127.0.0.1:8631/ipp/print", local, "", "Standard", 0},
        {"socket on this machine", "socket://[::1]:9100", local, "", "Standard", 0},
        {"another loopback address", "socket://127.5.0.11:9100", network, "127.5.0.11", "Network", 9100},
        {"usb", "usb://Brother/HL-L2350DW?serial=E7", local, "", "USB", 0},
        {"hp usb", "hp:/usb/HP_LaserJet?serial=CN1", local, "", "USB", 0},
        {"hpfax usb", "hpfax:/usb/HP_LaserJet?serial=CN1", local, "", "USB", 0},
        {"hp parallel", "hp:/par/HP_LaserJet?device=/dev/parport0", local, "", "Standard", 0},
        {"hp network by address", "hp:/net/HP_LaserJet?ip=10.0.0.9", network, "10.0.0.9", "Network", 9100},
        {"hp network by name", "hp:/net/HP_LaserJet?zc=NPI1", network, "npi1.local", "Network", 9100},
        {"file", "file:///dev/null", local, "", "Standard", 0},
        {"parallel", "parallel:/dev/lp0", local, "", "Standard", 0},
        {"dnssd", "dnssd://HP%20LaserJet._ipp._tcp.local/?uuid=1", service, "", "Network", 0},
        {"cluster", "implicitclass://HP_LaserJet/", service, "", "Network", 0},
        {"backend error handler", "beh:/1/3/5/socket://10.0.0.7:9100", network, "10.0.0.7", "Network", 9100},
        {"socket, another port", "socket://10.0.0.7:9101", network, "10.0.0.7", "Network", 9101},
        {"ipp, its own port", "ipp://Printer.local:8631/ipp/print", network, "printer.local", "Network", 8631},
        {"http", "http://10.0.0.5/ipp/print", network, "10.0.0.5", "Network", 80},
        {"https IPv6 with port", "https://[fe80::2]:8443/ipp", network, "fe80::2", "Network", 8443},
        {"port past the range", "socket://10.0.0.7:99999", network, "10.0.0.7", "Network", 9100},
        {"Windows port name", "IP_192.168.1.20", unknown, "", "Standard", 0},
        {"unknown scheme", "frobnicate://x", unknown, "", "Standard", 0},
        {"empty", "", unknown, "", "Standard", 0},
    };
    for (const Case &c : cases) {
        PLAIN_ROW(c.name);
        const DeviceUri device = parseDeviceUri(c.uri);
        PLAIN_CHECK_EQ(int(device.link), int(c.link));
        PLAIN_CHECK_EQ(device.host, std::string(c.host));
        PLAIN_CHECK_EQ(std::string(device.transport), c.transport);
        PLAIN_CHECK_EQ(device.port, c.port);
    }
}

// Where the printer is asked once it is found: the resource of a host's URI,
// the announced service of a DNS-SD one.
PLAIN_TEST(deviceResourcesAndServices)
{
    struct Case {
        // A row fills either the resource or the three service fields; rows that cannot be read as
        // a service leave all four empty.
        const char *uri;
        const char *resource;
        const char *name;
        const char *type;
        const char *domain;
    };
    // The resource drops the query and is "/" when the URI has no path. A service name is split
    // off before the type, so "Floor 2.North" keeps its dot, and it is percent-decoded only after
    // the URI is taken apart: %23 and %2F become # and / inside the name instead of ending it. The
    // type is put in lower case, the domain loses its closing dot and defaults to "local". A
    // broken escape, a control character, an empty name or a wrong type such as _tcpx empties
    // every field, so no half-read service comes out.
    const Case cases[] = {
        {"ipp://printer.local:8631/ipp/print", "/ipp/print", "", "", ""},
        {"ipps://10.0.0.5/ipp/print?waitjob=false", "/ipp/print", "", "", ""},
        {"socket://10.0.0.7:9100", "/", "", "", ""},
        {"dnssd://Office%20Printer._ipp._tcp.local./?uuid=1234", "", "Office Printer", "_ipp._tcp", "local"},
        {"dnssd://Laser._IPPS._tcp.local/cups?uuid=1", "", "Laser", "_ipps._tcp", "local"},
        {"dnssd://Floor%202.North._ipp._tcp.local/", "", "Floor 2.North", "_ipp._tcp", "local"},
        {"dnssd://B%C3%BCro%20%232%2FFlur._ipp._tcp.local/", "", "B\xc3\xbcro #2/Flur", "_ipp._tcp", "local"},
        {"mdns://Old._pdl-datastream._tcp.local", "", "Old", "_pdl-datastream._tcp", "local"},
        {"dnssd://Plain._ipp._tcp/", "", "Plain", "_ipp._tcp", "local"},
        {"dnssd://Broken%2._ipp._tcp.local/", "", "", "", ""},
        {"dnssd://Ctrl%0A._ipp._tcp.local/", "", "", "", ""},
        {"dnssd://no-type.local/", "", "", "", ""},
        {"dnssd://._ipp._tcp.local/", "", "", "", ""},
        {"dnssd://X._ipp._tcpx.local/", "", "", "", ""},
        {"implicitclass://HP_LaserJet/", "", "", "", ""},
    };
    for (const Case &c : cases) {
        PLAIN_ROW(c.uri);
        const DeviceUri device = parseDeviceUri(c.uri);
        PLAIN_CHECK_EQ(device.resource, std::string(c.resource));
        PLAIN_CHECK_EQ(device.serviceName, std::string(c.name));
        PLAIN_CHECK_EQ(device.serviceType, std::string(c.type));
        PLAIN_CHECK_EQ(device.serviceDomain, std::string(c.domain));
    }
}

PLAIN_TEST(cupsJobStates)
{
    // The numbers are IPP job states, 3 to 9. Pending has no bit of its own and gives 0, and
    // completed sets two bits at once, so a reader of the result has to test single bits and not
    // compare the whole value with Complete.
    const std::pair<int, std::uint32_t> cases[] = {
        {3, 0u},                                       // pending
        {4, JobStatus::Paused},                        // held
        {5, JobStatus::Printing},                      // processing
        {6, JobStatus::BlockedDevq},                   // stopped
        {7, JobStatus::Deleted},                       // canceled
        {8, JobStatus::Error},                         // aborted
        {9, JobStatus::Complete | JobStatus::Printed}, // completed
    };
    for (const auto &[jobState, bits] : cases) {
        PLAIN_ROW("job-state " + std::to_string(jobState));
        // The bits are compared as they are, without passing through words, so an extra bit fails
        // the row just as a missing one does.
        PLAIN_CHECK_EQ(cupsJobStatusBits(jobState), bits);
    }
}

PLAIN_TEST_MAIN()

/*
 * Turns the spooler's printer status and attribute bit masks into lists of words. Both public
 * functions hold a constant table of bit and word pairs and hand it to one shared decoder, which
 * walks it and builds a new list. Table order sets the order of the words, and a fallback word is
 * added when nothing matched, so callers never get an empty list.
 */
#include "platform/spooler/status_words.h"

#include "platform/spooler/spooler_bits.h"

#include <utility>

namespace quillmark::spooler {

namespace {

// N is deduced from the array reference, so a table can grow without a count to keep in step. Set
// bits that the table lacks are dropped silently.
template <std::size_t N>
std::vector<std::string> decode(std::uint32_t bits, const std::pair<std::uint32_t, const char *> (&table)[N],
                                const char *whenNone)
{
    std::vector<std::string> words;
    for (const auto &[bit, word] : table)
        if (bits & bit)
            words.emplace_back(word);
    if (words.empty())
        words.emplace_back(whenNone);
    return words;
}

} // namespace

std::vector<std::string> statusWords(std::uint32_t status)
{
    using namespace PrinterStatus;
    // PaperProblem is left out because it has no word: a status of 0x40 alone gives "Ready", while
    // 0x90 gives "Paper out", then "Offline".
    static const std::pair<std::uint32_t, const char *> table[] = {
        {Paused, "Paused"},
        {Error, "Error"},
        {PendingDeletion, "Pending deletion"},
        {PaperJam, "Paper jam"},
        {PaperOut, "Paper out"},
        {ManualFeed, "Manual feed"},
        {Offline, "Offline"},
        {IoActive, "I/O active"},
        {Busy, "Busy"},
        {Printing, "Printing"},
        {OutputBinFull, "Output bin full"},
        {NotAvailable, "Not available"},
        {Waiting, "Waiting"},
        {Processing, "Processing"},
        {Initializing, "Initializing"},
        {WarmingUp, "Warming up"},
        {TonerLow, "Toner low"},
        {NoToner, "No toner"},
        {PagePunt, "Page punt"},
        {UserIntervention, "User intervention required"},
        {OutOfMemory, "Out of memory"},
        {DoorOpen, "Door open"},
        {ServerUnknown, "Server unknown"},
        {PowerSave, "Power save"},
    };
    return decode(status, table, "Ready");
}

std::vector<std::string> attributeWords(std::uint32_t attributes)
{
    using namespace PrinterAttribute;
    // For example, 0x48 gives "Shared", then "Local".
    static const std::pair<std::uint32_t, const char *> table[] = {
        {Queued, "Queued"},
        {Direct, "Direct"},
        {Default, "Default"},
        {Shared, "Shared"},
        {Network, "Network"},
        {Hidden, "Hidden"},
        {Local, "Local"},
        {EnableDeviceQueue, "Enable device queue"},
        {KeepPrintedJobs, "Keep printed pages"},
        {DoCompleteFirst, "Do complete first"},
        {WorkOffline, "Work offline"},
        {BidirectionalSupport, "Bi-directional"},
    };
    return decode(attributes, table, "None");
}

} // namespace quillmark::spooler

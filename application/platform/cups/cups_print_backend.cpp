#include "platform/cups/cups_print_backend.h"

#include "platform/cups/cups_job_mapping.h"
#include "platform/cups/cups_requests.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cups/cups.h>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quillmark::cups {

using namespace printing;

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kPdfMagicWithin = 1024; // a PDF's "%PDF-" may follow a few bytes of other data

[[noreturn]] void refused(const std::string &what, const CupsConnection::Answer &answer)
{
    throw std::runtime_error(refusalText(what, answer));
}

const std::vector<const char *> kJobAttributes = {"job-id", "job-name", "job-state", "job-state-reasons"};

printing::JobEntry jobEntry(const JobAttributes &job)
{
    return {job.id, job.title, jobStatusBits(job.state, job.reasons)};
}

ipp_op_t operationFor(JobAction action)
{
    switch (action) {
    case JobAction::hold:
        return IPP_OP_HOLD_JOB;
    case JobAction::release:
        return IPP_OP_RELEASE_JOB;
    case JobAction::cancel:
        break;
    }
    return IPP_OP_CANCEL_JOB;
}

// Reads a file in pieces, after checking that it holds a PDF document. Its
// size is taken once, at opening: the request declares that length, so exactly
// that many bytes are read, however much the file grows meanwhile (a download
// or an export still being written).
class PdfFile {
public:
    explicit PdfFile(const std::string &path) : m_file(std::fopen(path.c_str(), "rb"))
    {
        if (!m_file)
            throw std::runtime_error("Cannot read " + path + ": " + std::strerror(errno));
        char head[kPdfMagicWithin];
        const std::size_t read = std::fread(head, 1, sizeof(head), m_file);
        if (std::string_view(head, read).find("%PDF-") == std::string_view::npos)
            throw std::runtime_error(path + " is not a PDF file.");
        std::fseek(m_file, 0, SEEK_END);
        const long size = std::ftell(m_file);
        if (size < 0)
            throw std::runtime_error("Cannot read " + path + ": " + std::strerror(errno));
        m_size = std::size_t(size);
        m_left = m_size;
        std::rewind(m_file);
    }
    ~PdfFile() { std::fclose(m_file); }
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    std::size_t size() const { return m_size; }
    // At most `bytes` of what is left of the size taken at opening.
    std::size_t read(char *buffer, std::size_t bytes)
    {
        const std::size_t got = std::fread(buffer, 1, std::min(bytes, m_left), m_file);
        m_left -= got;
        return got;
    }
    // False when the file ended (it shrank) or failed before all of it was read.
    bool readWhole() const { return m_left == 0; }

private:
    std::FILE *m_file;
    std::size_t m_size = 0;
    std::size_t m_left = 0;
};

// A queue's description from the scheduler, with the user's own defaults merged in.
struct Destination {
    cups_dest_t *dest = nullptr;
    cups_dinfo_t *info = nullptr;
    ~Destination()
    {
        cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

std::string valueText(ipp_attribute_t *attribute, int index)
{
    if (ippGetValueTag(attribute) == IPP_TAG_ENUM || ippGetValueTag(attribute) == IPP_TAG_INTEGER)
        return std::to_string(ippGetInteger(attribute, index));
    return text(attribute, index);
}

// The sides a queue offers, in the words the Print Paper page's Duplex Mode
// uses for them: the keywords made readable would say "One Sided" there.
constexpr std::pair<std::string_view, const char *> kSidesNames[] = {
    {"one-sided", "One-sided"},
    {"two-sided-long-edge", "Duplex (Long Edge)"},
    {"two-sided-short-edge", "Duplex (Short Edge)"},
};

// A value without a name of the print system's: the program's own name for
// it, else the keyword made readable.
std::string fallbackName(std::string_view option, const std::string &keyword)
{
    if (option == "sides")
        for (const auto &[sides, name] : kSidesNames)
            if (keyword == sides)
                return name;
    return readableKeyword(keyword);
}

// What the user reads for a value: the print system's own name when it has one
// in the user's language, else the fallback.
std::string valueName(http_t *http, const Destination &destination, const char *option, ipp_attribute_t *attribute,
                      int index)
{
    std::string keyword = text(attribute, index);
    if (ippGetValueTag(attribute) == IPP_TAG_ENUM)
        keyword = ippEnumString(option, ippGetInteger(attribute, index));
    const char *name = cupsLocalizeDestValue(http, destination.dest, destination.info, option, keyword.c_str());
    return name && keyword != name ? name : fallbackName(option, keyword);
}

std::vector<ChoiceEntry> supportedChoices(http_t *http, const Destination &destination, const char *option)
{
    std::vector<ChoiceEntry> choices;
    ipp_attribute_t *supported = cupsFindDestSupported(http, destination.dest, destination.info, option);
    for (int i = 0; supported && i < ippGetCount(supported) && choices.size() < kMaxEntries; ++i)
        choices.push_back({valueText(supported, i), valueName(http, destination, option, supported, i)});
    return choices;
}

std::vector<SizeEntry> paperSizes(http_t *http, const Destination &destination)
{
    std::vector<SizeEntry> sizes;
    const int count = cupsGetDestMediaCount(http, destination.dest, destination.info, 0);
    for (int i = 0; i < count && sizes.size() < kMaxEntries; ++i) {
        cups_size_t size;
        if (!cupsGetDestMediaByIndex(http, destination.dest, destination.info, i, 0, &size))
            continue;
        const char *name = cupsLocalizeDestMedia(http, destination.dest, destination.info, 0, &size);
        sizes.push_back({size.media, name ? name : size.media, size.width / 100.0, size.length / 100.0});
    }
    return sizes;
}

// The options a user may choose defaults for, with the names the views show.
struct OptionName {
    const char *name;
    const char *label;
};
constexpr OptionName kQueueOptions[] = {
    {"media", "Paper Size"},       {"media-source", "Paper Source"},   {"media-type", "Media Type"},
    {"sides", "2-Sided Printing"}, {"print-color-mode", "Color Mode"}, {"print-quality", "Print Quality"},
    {"output-bin", "Output Tray"},
};

std::string currentValue(http_t *http, const Destination &destination, const char *option)
{
    if (const char *value = cupsGetOption(option, destination.dest->num_options, destination.dest->options))
        return value;
    ipp_attribute_t *fallback = cupsFindDestDefault(http, destination.dest, destination.info, option);
    return fallback && ippGetCount(fallback) > 0 ? valueText(fallback, 0) : std::string();
}

} // namespace

CupsPrintBackend::CupsPrintBackend(CupsConnection::Timeouts timeouts) : m_connection(timeouts)
{
}

std::vector<QueueEntry> CupsPrintBackend::queues()
{
    const QueueListing listing = listQueues(m_connection, kMaxEntries);
    if (listing.refused())
        refused("The print scheduler did not list its printers", listing.answer);
    std::vector<QueueEntry> queues;
    for (const QueueAttributes &queue : listing.entries)
        queues.push_back({queue.name, false});
    if (const std::optional<std::string> preferred = defaultDestination(m_connection))
        for (QueueEntry &queue : queues)
            queue.isDefault = queue.name == *preferred;
    return queues;
}

bool CupsPrintBackend::hasQueue(const std::string &name)
{
    // One queue's name, not the whole listing; the scheduler finds a queue
    // whatever its case, the listing matches it as spelt.
    return queueName(m_connection, name) == name;
}

int CupsPrintBackend::submit(const Submission &submission)
{
    PdfFile file(submission.file);
    const std::vector<Attribute> attributes = schedulerAttributes(submission.attributes);
    cups_option_t *options = nullptr;
    int optionCount = 0;
    for (const auto &[name, value] : attributes)
        optionCount = cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);

    ipp_t *request = printerRequest(IPP_OP_PRINT_JOB, submission.printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, submission.title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, options);
    IppPtr owned(request);

    // The document goes out in pieces; each piece restarts the response clock,
    // so a large file on a slow link is not cut off while it still moves.
    const std::string resource = CupsConnection::printerResource(submission.printer);
    http_t *http = m_connection.begin();
    // The length is the whole body: the IPP message and the document after it.
    http_status_t status = cupsSendRequest(http, request, resource.c_str(), ippLength(request) + file.size());
    std::vector<char> chunk(kChunkBytes);
    while (status == HTTP_STATUS_CONTINUE) {
        const std::size_t read = file.read(chunk.data(), chunk.size());
        if (read == 0)
            break;
        status = cupsWriteRequestData(http, chunk.data(), read);
        m_connection.progressed();
    }
    if (status == HTTP_STATUS_CONTINUE && !file.readWhole()) {
        // The scheduler waits for the rest of the declared length; a request
        // cut short and dropped makes no job.
        m_connection.drop();
        throw std::runtime_error(submission.file + " became shorter while it was sent; nothing was printed.");
    }
    CupsConnection::Answer answer;
    answer.response.reset(cupsGetResponse(http, resource.c_str()));
    answer.status = cupsLastError();
    answer.message = CupsConnection::lastError();
    if (!answer.response)
        m_connection.checkAnswered(http);
    if (!answer.ok())
        refused("The print scheduler did not take the job", answer);
    ipp_attribute_t *jobId = ippFindAttribute(answer.response.get(), "job-id", IPP_TAG_INTEGER);
    if (!jobId)
        throw std::runtime_error("The print scheduler took the job but gave it no number");
    return ippGetInteger(jobId, 0);
}

std::optional<JobEntry> CupsPrintBackend::job(const std::string &printer, int jobId)
{
    ipp_t *request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, jobId);
    requestAttributes(request, kJobAttributes);
    CupsConnection::Answer answer = m_connection.send(request);
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        return std::nullopt;
    if (!answer.ok())
        refused("The print scheduler did not report job " + std::to_string(jobId), answer);
    const std::vector<JobAttributes> jobs = readJobs(answer.response.get(), 1);
    if (jobs.empty())
        return std::nullopt;
    JobEntry entry = jobEntry(jobs.front());
    // A finished job waits for nothing.
    if (jobs.front().state < IPP_JSTATE_CANCELED)
        entry.queuePaused = queueStopped(m_connection, printer);
    return entry;
}

JobList CupsPrintBackend::activeJobs(const std::string &printer, std::size_t limit)
{
    const NewestJobs newest = newestUnfinishedJobs(m_connection, printer, std::min(limit, kMaxEntries));
    if (!newest.listing.answer.ok())
        refused("The print scheduler did not list the jobs of " + printer, newest.listing.answer);
    JobList jobs;
    jobs.total = newest.total;
    const bool paused = !newest.listing.entries.empty() && queueStopped(m_connection, printer);
    for (const JobAttributes &job : newest.listing.entries) {
        jobs.newest.push_back(jobEntry(job));
        jobs.newest.back().queuePaused = paused;
    }
    return jobs;
}

JobActionAnswer CupsPrintBackend::act(const std::string &printer, int jobId, JobAction action)
{
    ipp_t *request = jobRequest(operationFor(action), printer, jobId);
    if (action == JobAction::hold)
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    const CupsConnection::Answer answer = m_connection.send(request);
    if (answer.ok())
        return {true};
    return {false, refusedForRights(answer.status), answer.message};
}

std::optional<Capabilities> CupsPrintBackend::capabilities(const std::string &printer)
{
    http_t *http = m_connection.begin();
    Destination destination;
    destination.dest = cupsGetNamedDest(http, printer.c_str(), nullptr);
    if (!destination.dest) {
        m_connection.checkAnswered(http);
        return std::nullopt;
    }
    destination.info = cupsCopyDestInfo(http, destination.dest);
    if (!destination.info) {
        m_connection.checkAnswered(http);
        throw std::runtime_error("The print scheduler did not describe " + printer + ": "
                                 + CupsConnection::lastError());
    }
    Capabilities capabilities;
    capabilities.sizes = paperSizes(http, destination);
    capabilities.sources = supportedChoices(http, destination, "media-source");
    capabilities.types = supportedChoices(http, destination, "media-type");
    capabilities.defaultSize = currentValue(http, destination, "media");
    capabilities.defaultSource = currentValue(http, destination, "media-source");
    ipp_attribute_t *resolutions =
        cupsFindDestSupported(http, destination.dest, destination.info, "printer-resolution");
    for (int i = 0; resolutions && i < ippGetCount(resolutions) && i < int(kMaxEntries); ++i) {
        ipp_res_t units;
        int y = 0;
        const int x = ippGetResolution(resolutions, i, &y, &units);
        const double perInch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
        capabilities.resolutions.emplace_back(int(std::lround(x * perInch)), int(std::lround(y * perInch)));
    }
    return capabilities;
}

std::vector<QueueOption> CupsPrintBackend::queueOptions(const std::string &printer)
{
    http_t *http = m_connection.begin();
    Destination destination;
    destination.dest = cupsGetNamedDest(http, printer.c_str(), nullptr);
    if (!destination.dest) {
        m_connection.checkAnswered(http);
        throw std::runtime_error("There is no printer called " + printer + ".");
    }
    destination.info = cupsCopyDestInfo(http, destination.dest);
    if (!destination.info) {
        m_connection.checkAnswered(http);
        throw std::runtime_error("The print scheduler did not describe " + printer + ": "
                                 + CupsConnection::lastError());
    }
    std::vector<QueueOption> options;
    for (const OptionName &known : kQueueOptions) {
        QueueOption option{known.name, known.label, {}, currentValue(http, destination, known.name)};
        if (option.name == "media") {
            for (const SizeEntry &size : paperSizes(http, destination))
                option.choices.push_back({size.id, size.name});
        } else {
            option.choices = supportedChoices(http, destination, known.name);
        }
        // A choice of one is no choice.
        if (option.choices.size() > 1)
            options.push_back(std::move(option));
    }
    return options;
}

void CupsPrintBackend::saveQueueDefaults(const std::string &printer, const std::vector<Attribute> &values)
{
    // As lpoptions does it: the user's destinations, this one's options set,
    // written back to the user's lpoptions file.
    http_t *http = m_connection.begin();
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    struct Free {
        int count;
        cups_dest_t *dests;
        ~Free() { cupsFreeDests(count, dests); }
    } release{count, dests};
    cups_dest_t *dest = cupsGetDest(printer.c_str(), nullptr, count, dests);
    if (!dest) {
        m_connection.checkAnswered(http);
        throw std::runtime_error("There is no printer called " + printer + ".");
    }
    for (const auto &[name, value] : values)
        dest->num_options = cupsAddOption(name.c_str(), value.c_str(), dest->num_options, &dest->options);
    // The list marks the print system's default as the default too; written
    // back, that would pin it as the user's own ("Default" in lpoptions), and
    // a later change of the system's default would pass the user by. Only a
    // default the user chose (one that differs from the system's) is kept.
    const char *systemDefault = cupsGetDefault2(http);
    const std::string systemDefaultName = systemDefault ? systemDefault : "";
    for (int i = 0; i < count; ++i)
        if (dests[i].is_default && (systemDefaultName.empty() || systemDefaultName == dests[i].name))
            dests[i].is_default = 0;
    m_connection.progressed();
    if (cupsSetDests2(http, count, dests) != 0) {
        m_connection.checkAnswered(http);
        throw std::runtime_error("Cannot save the defaults of " + printer + " (" + std::strerror(errno) + ")");
    }
}

} // namespace quillmark::cups

extern "C" quillmark::printing::PrintBackend *quillmark_create_cups_print_backend()
{
    return new quillmark::cups::CupsPrintBackend();
}

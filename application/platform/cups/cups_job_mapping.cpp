/*
 * Translates print attributes into the form the scheduler accepts and job states into spooler
 * bits, keeping no state between calls. On the way out, duplicate names are merged first, and only
 * if a source or type is left are size, source and type folded into one media-col text. On the way
 * back, the bits of a job's state are widened by its reasons.
 */
#include "platform/cups/cups_job_mapping.h"

#include "platform/cups/cups_state_mapping.h"
#include "platform/spooler/spooler_bits.h"

#include <algorithm>
#include <cctype>
#include <cups/cups.h>
#include <optional>

namespace quillmark::cups {

using namespace printing;

namespace {

bool has(const std::vector<std::string> &reasons, const char *reason)
{
    return std::find(reasons.begin(), reasons.end(), reason) != reasons.end();
}

// Removes the attribute as well as returning it, so a value folded into media-col is not also sent
// on its own.
std::optional<std::string> take(std::vector<Attribute> &attributes, const std::string &name)
{
    auto it = std::find_if(attributes.begin(), attributes.end(), [&](const Attribute &a) { return a.first == name; });
    if (it == attributes.end())
        return std::nullopt;
    std::string value = it->second;
    attributes.erase(it);
    return value;
}

// Tries three naming schemes in turn, so iso_a4_210x297mm, A4 and iso-a4 all lead to the same
// size; null when none knows the name. The entry belongs to libcups and is not freed here.
const pwg_media_t *mediaFor(const std::string &name)
{
    if (const pwg_media_t *media = pwgMediaForPWG(name.c_str()))
        return media;
    if (const pwg_media_t *media = pwgMediaForPPD(name.c_str()))
        return media;
    return pwgMediaForLegacy(name.c_str());
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A collection member's value: keywords need no quoting, anything else does.
std::string memberValue(const std::string &value)
{
    // Plain keywords are quoted too: tray-1 becomes "tray-1". A quote or backslash inside the
    // value gets a backslash before it.
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::uint32_t jobStatusBits(int jobState, const std::vector<std::string> &reasons)
{
    std::uint32_t bits = cups::cupsJobStatusBits(jobState);
    constexpr int kPending = 3;
    constexpr int kProcessing = 5;
    // A held job (4) or a finished one keeps just the bits of its state, even if printer-stopped
    // is still among its reasons.
    if (jobState == kPending || jobState == kProcessing) {
        if (has(reasons, "job-incoming") || has(reasons, "job-data-insufficient"))
            bits |= JobStatus::Spooling;
        if (has(reasons, "printer-stopped"))
            bits |= JobStatus::BlockedDevq;
    }
    if (jobState == kProcessing && (has(reasons, "processing-to-stop-point") || has(reasons, "job-canceled-by-user")))
        bits |= JobStatus::Deleting;
    return bits;
}

std::vector<Attribute> schedulerAttributes(const std::vector<Attribute> &attributes)
{
    std::vector<Attribute> result;
    for (const Attribute &attribute : attributes) {
        // Overwriting in place keeps the first one's position: sides=a, media=b, sides=c gives
        // sides=c, media=b.
        auto it =
            std::find_if(result.begin(), result.end(), [&](const Attribute &a) { return a.first == attribute.first; });
        if (it != result.end())
            it->second = attribute.second;
        else
            result.push_back(attribute);
    }
    const bool sourceOrType = std::any_of(result.begin(), result.end(), [](const Attribute &a) {
        return a.first == "media-source" || a.first == "media-type";
    });
    if (!sourceOrType)
        return result;

    std::string members;
    if (const std::optional<std::string> media = take(result, "media")) {
        const pwg_media_t *size = mediaFor(*media);
        if (!size) {
            result.emplace_back("media", *media);
            return result;
        }
        // libcups gives sizes in hundredths of a millimetre, the unit media-size uses: A4 is 21000
        // by 29700.
        members += "media-size={x-dimension=" + std::to_string(size->width)
            + " y-dimension=" + std::to_string(size->length) + "}";
        if (endsWith(*media, "_borderless"))
            members += " media-bottom-margin=0 media-left-margin=0 media-right-margin=0 media-top-margin=0";
    }
    for (const char *name : {"media-source", "media-type"}) {
        if (const std::optional<std::string> value = take(result, name))
            members += std::string(members.empty() ? "" : " ") + name + "=" + memberValue(*value);
    }
    // For media=iso_a4_210x297mm and media-source=tray-1 the value is
    // {media-size={x-dimension=21000 y-dimension=29700} media-source="tray-1"}. Without a media
    // attribute it holds only the source and type.
    result.emplace_back("media-col", "{" + members + "}");
    return result;
}

std::string readableKeyword(const std::string &keyword)
{
    std::string text;
    bool startOfWord = true;
    for (char c : keyword) {
        if (c == '-' || c == '_') {
            text += ' ';
            startOfWord = true;
            continue;
        }
        // The cast is needed because toupper is undefined for negative values, which bytes beyond
        // ASCII are where char is signed.
        text += startOfWord ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        startOfWord = false;
    }
    return text;
}

} // namespace quillmark::cups

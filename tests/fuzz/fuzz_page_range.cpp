// Page ranges as a user types them.

#include "fuzz_input.h"
#include "platform/printing/print_options.h"

using namespace quillmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = fuzz::text(data, size);
    try {
        const PageRange range = parsePageRange(typed);
        fuzz::require(!range.spans.isEmpty(), "a range has a span");
        // Only the form is checked here: "0" or "3-1" go on to the print
        // system, which refuses them with its own words.
        for (const PageSpan &span : range.spans)
            fuzz::require(span.first >= 0 && span.last >= 0, "page numbers are never negative");
        // What the print system is sent reads back as the same range.
        fuzz::require(parsePageRange(range.text()) == range, "the range's text reads back as itself");
    } catch (const PageRangeError &) {
    }
    return 0;
}

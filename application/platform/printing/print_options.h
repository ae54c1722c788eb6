#pragma once

// What a print asks for: the page range, the options and the scaling, and the
// IPP attributes they become. Values and pure functions.

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace quillmark {

// A page range text that is empty or not of the form "1-3,5,7-9"; what() is
// the message for the user.
class PageRangeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct PageSpan {
    int first = 1;
    int last = 1;
    bool operator==(const PageSpan &) const = default;
};

struct PageRange {
    QList<PageSpan> spans;
    // "1-3,5": the form the print system reads.
    QString text() const;
    bool operator==(const PageRange &) const = default;
};

// Reads "1-3, 5,7-9". Throws PageRangeError for empty text, for text not of
// that form (a page number too large to count is not of that form either), for
// page 0 and for a span that runs backwards ("3-1"): the print system would
// refuse the job only once it was sent.
PageRange parsePageRange(const QString &text);

// Throws PageRangeError when `range` names a page past the end of a document
// of `pageCount` pages: the print system would print nothing of it and call
// the job done.
void checkPageRangeFits(const PageRange &range, int pageCount);

// A number of copies that is no whole number from 1 to kMaxCopies; what() is
// the message for the user.
class CopiesError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The most copies one job may ask for, wherever the number comes from (the
// page's field, the command line's --copies or an option "copies=").
constexpr int kMaxCopies = 999;

// Reads a number of copies ("3", " 2 "). Throws CopiesError for anything else:
// a word, 0, a number past kMaxCopies; a wrong number is said, never printed.
int parseCopies(const QString &text);

enum class PrintAlignment { center, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };
enum class PrintQuality { draft, low, normal, high };
enum class ColorMode { monochrome, color };
enum class PageOrientation { portrait, landscape };
enum class DuplexMode { singleSided, longEdge, shortEdge };
enum class PdfRotation { automatic, none, rotate90, rotate180, rotate270 };

struct PaperSizeOption {
    QString id; // a paper size id of the printer's capabilities
    bool operator==(const PaperSizeOption &) const = default;
};
struct PaperSourceOption {
    QString id;
    bool operator==(const PaperSourceOption &) const = default;
};
struct CollateOption {
    bool collate = true;
    bool operator==(const CollateOption &) const = default;
};
// An option of the print system's own, passed on as given.
struct ExtraOption {
    QString key;
    QString value;
    bool operator==(const ExtraOption &) const = default;
};

using PrintOption = std::variant<PaperSizeOption, PaperSourceOption, PrintAlignment, PageOrientation, ColorMode,
                                 PrintQuality, DuplexMode, PdfRotation, CollateOption, ExtraOption>;

struct PrintScaling {
    enum class Kind { fitPage, actualSize, shrinkToFit, fitToPaper, custom };
    Kind kind = Kind::fitPage;
    double factor = 1.0; // for custom: 1.0 is actual size
    static PrintScaling custom(double factor) { return {Kind::custom, factor}; }
    bool operator==(const PrintScaling &) const = default;
};

struct PrintRequest {
    QString printer;
    QString filePath;
    int copies = 1;
    QString documentName; // the job's title
    QList<PrintOption> options;
    std::optional<PageRange> pageRange; // none: all pages
    PrintScaling scaling;
};

using JobAttribute = std::pair<QString, QString>; // name, value as the print system's option text

// The job attributes a request asks for: copies, page range and scaling, then
// one per option in the order given. A later attribute of the same name
// overrides an earlier one, so an extra option has the last word. Paper size and source
// become "media" and "media-source", orientation and rotation together
// "orientation-requested", scaling "print-scaling", "fit-to-page" or a
// "scaling" percentage, collate "multiple-document-handling".
QList<JobAttribute> jobAttributes(const PrintRequest &request);

} // namespace quillmark

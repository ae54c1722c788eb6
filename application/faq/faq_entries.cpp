/*
 * Supplies the built-in questions and the rules for showing them: pinned entries first, and a
 * scale and a compact switch worked out from the window size. The functions keep no state besides
 * the constant list, so the same input gives the same result.
 */
#include "faq/faq_entries.h"

#include <algorithm>

namespace quillmark {

// The list is built once, on the first call, and the reference stays valid until the program ends.
// No entry here sets pinned, so all keep the default of false.
const QList<FaqEntry> &builtInFaqs()
{
    static const QList<FaqEntry> entries = {
        {QStringLiteral("How does the app find printers?"),
         QStringLiteral("The app automatically scans printers connected via Wi-Fi, Bluetooth, and internet-based "
                        "connections.")},
        {QStringLiteral("Can the app fix printer issues automatically?"),
         QStringLiteral("The app **identifies** potential issues and uses guided steps to **direct you to the official "
                        "manufacturer\u2019s driver search page**.")},
        {QStringLiteral("What is Manual Search mode?"),
         QStringLiteral("Manual Search guides you through 5 simple steps to accurately **locate the correct driver "
                        "search result** for your model.")},
        {QStringLiteral("What information is shown in Hardware Info?"),
         QStringLiteral("It displays printer model, port, driver status, connection type, and real-time performance "
                        "data.")},
        {QStringLiteral("What is Printer Health diagnostics?"),
         QStringLiteral("Printer Health runs deep diagnostics locally to check errors and confirm if the printer "
                        "status is ready to print.")},
        {QStringLiteral("Can the app confirm if my printer is printable?"),
         QStringLiteral("Yes. The app clearly shows whether the printer status is printable or needs attention based "
                        "on local checks.")},
        {QStringLiteral("Is an internet connection required?"),
         QStringLiteral("Internet is required only for **searching for and retrieving external driver links**. "
                        "Detection and local diagnostics work offline.")},
        {QStringLiteral("Is this application free?"), QStringLiteral("Yes.")},
        {QStringLiteral("Do you provide expert support?"),
         QStringLiteral("Yes. Free expert support is available via email to assist specifically with driver searching "
                        "or app functionality.")},
    };
    return entries;
}

QList<FaqEntry> faqDisplayOrder(const QList<FaqEntry> &entries)
{
    QList<FaqEntry> ordered = entries;
    // The stable form keeps the list order within both groups: A, B pinned, C, D pinned becomes B,
    // D, A, C. A plain partition could mix them.
    std::stable_partition(ordered.begin(), ordered.end(), [](const FaqEntry &entry) { return entry.pinned; });
    return ordered;
}

qreal faqScale(QSize windowSize)
{
    // The tighter side decides: 1500 by 800 gives the smaller of 1.25 and 1, so 1.
    return std::min(windowSize.width() / 1200.0, windowSize.height() / 800.0);
}

bool faqIsCompact(QSize windowSize)
{
    // One small side is enough: 1920 by 768 is compact, 1367 by 769 is not.
    return windowSize.width() <= 1366 || windowSize.height() <= 768;
}

} // namespace quillmark

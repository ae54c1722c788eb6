#pragma once

// The labels of the supply gauges. Pure functions.

#include "base/record.h"
#include "printer_health/models.h"

#include <QStringList>

#include <optional>

namespace quillmark {

// The colour names a list of attribute words suggests ("Black", "Cyan", …).
QStringList parseColorNamesFromAttributes(const QStringList &words);
// The labels of `count` supply gauges, from the probes' labels, the target's
// attribute words, and defaults by count.
QStringList extractSupplyLabels(const Record &details, const std::optional<PrinterReport> &report, int count);

} // namespace quillmark

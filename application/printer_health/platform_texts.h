#pragma once

#include "base/record.h"

#include <QString>

#include <optional>

namespace quillmark {

// Texts that name a facility of the operating system. On Windows they read as
// written for the Print Spooler service; elsewhere they name the CUPS print
// service in the same shape and tone. One table per platform, in the .cpp.
enum class PlatformText {
    SpoolerStepLabel,    // "Check Print Spooler service"
    SpoolerChecking,     // "Checking spooler service"
    SpoolerRunningAuto,  // "Spooler running (Startup: Automatic)"
    SpoolerNotRunning,   // "Spooler not running"
    SpoolerNotAutomatic, // "Spooler running but startup is not Automatic"
    SpoolerQueryFailed,  // "Could not query spooler"
    SpoolerNotAnswering, // the print system accepts no request in time
    SpoolerRemote,       // the print system in use runs on another machine: "… at " + server
    SpoolerStartUnknown, // running; whether it starts with the system cannot be read here
    CapabilitiesFailed,  // the print options could not be read: "…: " + the reason
};

QString platformText(PlatformText text);

// What a failed step means and how to fix it.
struct StepHint {
    QString importance; // "critical" or "important"
    QString explanation;
    QString fix; // empty when there is none
};

// The hint of a step id, as written, or null when the step has none.
const StepHint *stepHint(const QString &stepId);
// The hint of a step as the run found the printer (`details`, the friendly
// details): a web page that answered with an error reads as one, not as one
// that cannot be contacted, and a fix that opens the printer's web page names
// the page the run found. None when the step has no hint.
std::optional<StepHint> stepHintFor(const QString &stepId, const Record &details);

} // namespace quillmark

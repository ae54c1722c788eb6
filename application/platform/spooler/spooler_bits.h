#pragma once

// The spooler's status and attribute bits: the common language of the print
// system implementations and the health subsystem. Plain C++.

#include <cstdint>

namespace quillmark {

// The spooler's printer status bits, each with the word the health subsystem
// matches on.
namespace PrinterStatus {
enum : std::uint32_t {
    Paused = 0x1,
    Error = 0x2,
    PendingDeletion = 0x4,
    PaperJam = 0x8,
    PaperOut = 0x10,
    ManualFeed = 0x20,
    PaperProblem = 0x40, // no word
    Offline = 0x80,
    IoActive = 0x100,
    Busy = 0x200,
    Printing = 0x400,
    OutputBinFull = 0x800,
    NotAvailable = 0x1000,
    Waiting = 0x2000,
    Processing = 0x4000,
    Initializing = 0x8000,
    WarmingUp = 0x10000,
    TonerLow = 0x20000,
    NoToner = 0x40000,
    PagePunt = 0x80000,
    UserIntervention = 0x100000,
    OutOfMemory = 0x200000,
    DoorOpen = 0x400000,
    ServerUnknown = 0x800000,
    PowerSave = 0x1000000,
};
}

namespace PrinterAttribute {
enum : std::uint32_t {
    Queued = 0x1,
    Direct = 0x2,
    Default = 0x4,
    Shared = 0x8,
    Network = 0x10,
    Hidden = 0x20,
    Local = 0x40,
    EnableDeviceQueue = 0x80,
    KeepPrintedJobs = 0x100,
    DoCompleteFirst = 0x200,
    WorkOffline = 0x400,
    BidirectionalSupport = 0x800,
};
}

// The spooler's job status bits.
namespace JobStatus {
enum : std::uint32_t {
    Paused = 0x1,
    Error = 0x2,
    Deleting = 0x4,
    Spooling = 0x8,
    Printing = 0x10,
    Offline = 0x20,
    PaperOut = 0x40,
    Printed = 0x80,
    Deleted = 0x100,
    BlockedDevq = 0x200,
    UserIntervention = 0x400,
    Restart = 0x800,
    Complete = 0x1000,
    Retained = 0x2000,
};
}

} // namespace quillmark

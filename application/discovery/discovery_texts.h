#pragma once

#include <QString>

namespace quillmark {

// Texts of a scan that name a facility of the operating system: the Windows
// wording where it runs, the same shape and tone for the facility elsewhere.
// One table per platform, in the .cpp.
enum class DiscoveryText {
    BluetoothScanning,       // "Scanning Bluetooth (Windows)..."
    NetworkServiceStartHint, // how to start the system's DNS-SD service
};

QString discoveryText(DiscoveryText text);

} // namespace quillmark

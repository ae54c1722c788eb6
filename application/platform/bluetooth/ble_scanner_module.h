#pragma once

#include "platform/bluetooth/ble_scanner.h"

#include <memory>

namespace quillmark {

// The platform's Bluetooth LE scanner, from the module QtBluetooth lives in
// (libquillmark_bluetooth, beside the core library), loaded by the first call
// on the scanner: until then the program has not loaded QtBluetooth. When the
// module cannot be loaded, the scanner reports the adapter unavailable.
std::unique_ptr<BleScanner> makeBleScanner();

} // namespace quillmark

/*
 * Looks up the wording of a scan message by its DiscoveryText key, in a table chosen at compile
 * time for the platform.
 */
#include "discovery/discovery_texts.h"

#include <utility>

namespace quillmark {

namespace {

#ifdef Q_OS_WIN
constexpr std::pair<DiscoveryText, const char *> kTexts[] = {
    {DiscoveryText::BluetoothScanning, "Scanning Bluetooth (Windows)..."},
    {DiscoveryText::NetworkServiceStartHint,
     "Network printers are found through the DNS Client service: start it in Services, then scan again."},
};
#else
constexpr std::pair<DiscoveryText, const char *> kTexts[] = {
    {DiscoveryText::BluetoothScanning, "Scanning Bluetooth..."},
    {DiscoveryText::NetworkServiceStartHint,
     "Network printers are found through the Avahi daemon: start it (for example with "
     "\u201csudo systemctl start avahi-daemon\u201d), then scan again."},
};
#endif

} // namespace

QString discoveryText(DiscoveryText text)
{
    for (const auto &[key, value] : kTexts)
        if (key == text)
            return QString::fromUtf8(value);
    // Reached when the key has no row: a new DiscoveryText value needs one in both tables, or its
    // message is empty on that platform.
    return QString();
}

} // namespace quillmark

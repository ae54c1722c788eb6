// Device URIs of the scheduler's queues, which name the printer's address.

#include "fuzz_input.h"
#include "platform/spooler/device_uri.h"

#include <string>

using namespace quillmark::spooler;

// Parses the raw bytes once as a device URI and aborts through require when the result names a
// host on a non-network link, holds a host longer than the input, or has a null transport.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string uri(reinterpret_cast<const char *>(data), size);
    const DeviceUri parsed = parseDeviceUri(uri);
    if (parsed.link != DeviceLink::Network)
        quillmark::fuzz::require(parsed.host.empty(), "only a network link names a host");
    quillmark::fuzz::require(parsed.host.size() <= uri.size(), "the host is part of the URI");
    quillmark::fuzz::require(parsed.transport != nullptr, "every link has a transport word");
    return 0;
}

#pragma once

// How a queue reaches its printer, read from its device URI
// (ipp://printer.local/ipp/print, usb://Maker/Model?serial=…, hp:/net/…?ip=…).
// One table of schemes for everything that asks: the spooler's attribute bits,
// the transport and address the health check shows and probes. Plain C++.

#include <string>

namespace quillmark::spooler {

enum class DeviceLink {
    Local,          // USB, parallel, a file, IPP over USB on this machine …
    Network,        // a host on the network; `host` says which when readable
    NetworkService, // an announced network service (dnssd://…), not a host name
    Unknown,        // not a URI, or a scheme the table does not know
};

struct DeviceUri {
    std::string scheme; // lower-cased; empty when the text is not a URI
    DeviceLink link = DeviceLink::Unknown;
    std::string host;                   // Network only: the printer's host when the URI names one readably
    const char *transport = "Standard"; // "Network", "USB" or "Standard"
    // Network only, with a host: the port the queue prints to, the URI's own
    // or its scheme's (socket 9100, ipp and ipps 631, lpd 515, http 80,
    // https 443, smb 445; HP's network URIs print to 9100).
    int port = 0;
    // Network only, with a host: the path the printer is asked at, as the URI
    // spells it ("/ipp/print"), "/" when it gives none.
    std::string resource;
    // NetworkService only, for dnssd:// and mdns:// URIs: the announced
    // service the queue prints to, percent-decoded ("Office Printer",
    // "_ipp._tcp", "local"); empty when the URI does not read as one.
    std::string serviceName;
    std::string serviceType;
    std::string serviceDomain;
};

DeviceUri parseDeviceUri(const std::string &uri);

} // namespace quillmark::spooler

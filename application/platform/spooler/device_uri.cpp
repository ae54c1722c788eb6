/*
 * Sorts a queue's device URI into how its printer is reached and pulls out the address where it
 * can. The lower-cased scheme picks a row of the table, and the row's kind decides how the rest is
 * read: as a network authority, an announced service, an HP path or a wrapped URI that is parsed
 * again. Parts that cannot be read leave their fields empty instead of raising an error, so the
 * link and transport are still usable. The functions work on their arguments and constant tables
 * alone and need no call order, except that the IPP-over-USB port check relies on a host having
 * been read first.
 */
#include "platform/spooler/device_uri.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace quillmark::spooler {

namespace {

// Works on its own copy. The characters pass through unsigned char because std::tolower is
// undefined for the negative values a plain char can hold.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// compare() clamps its count to the text's length, so a text shorter than the prefix compares
// unequal instead of reading past its end.
bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// How the text after the scheme is to be read, which is not yet the link: an HpStyle URI can turn
// out local or networked, and a Wrapper takes the link of the URI inside it.
enum class Kind { Network, Service, Local, Usb, HpStyle, Wrapper };

// The scheme must be written in lower case here, since the lookup compares it exactly with an
// already lowered text.
struct SchemeRow {
    const char *scheme;
    Kind kind;
};

// Every scheme a queue's device URI is known to use.
constexpr SchemeRow kSchemes[] = {
    {"ipp", Kind::Network},           {"ipps", Kind::Network},   {"http", Kind::Network},
    {"https", Kind::Network},         {"socket", Kind::Network}, {"lpd", Kind::Network},
    {"smb", Kind::Network},           {"dnssd", Kind::Service},  {"mdns", Kind::Service},
    {"implicitclass", Kind::Service}, {"usb", Kind::Usb},        {"hp", Kind::HpStyle},
    {"hpfax", Kind::HpStyle},         {"file", Kind::Local},     {"serial", Kind::Local},
    {"parallel", Kind::Local},        {"scsi", Kind::Local},     {"cups-pdf", Kind::Local},
    {"beh", Kind::Wrapper},
};

// The underscore is accepted although strict host names exclude it. A percent sign is not, so a
// host with escapes counts as unreadable.
bool isHostCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// A host name or an IPv4 address as a URI spells it; nothing else.
bool readableHostName(const std::string &host)
{
    // 253 characters is the longest a DNS name can be in its written form.
    if (host.empty() || host.front() == '-' || host.front() == '.' || host.size() > 253)
        return false;
    return std::all_of(host.begin(), host.end(), isHostCharacter);
}

bool readableIpv6(const std::string &host)
{
    return !host.empty() && host.find(':') != std::string::npos && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
}

// The host of "scheme://[user@]host[:port][/…]", or "" when it is not readable.
std::string hostOf(const std::string &uri)
{
    const std::size_t start = uri.find("://");
    if (start == std::string::npos)
        return {};
    std::string authority = uri.substr(start + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    // Brackets must be handled before the cut at the first ':', because an IPv6 address holds
    // colons itself. In "[::1]:631" the bracket closes at 4, so the three characters from 1 on
    // give "::1". A missing bracket gives an empty host.
    if (startsWith(authority, "[")) {
        const std::size_t close = authority.find(']');
        const std::string host = close == std::string::npos ? std::string() : authority.substr(1, close - 1);
        return readableIpv6(host) ? host : std::string();
    }
    const std::string host = authority.substr(0, authority.find(':'));
    return readableHostName(host) ? lowered(host) : std::string();
}

// This machine under its usual names. (Other 127.x.y.z addresses stay network
// hosts: no printer lives there but a simulated one.)
bool isThisMachine(const std::string &host)
{
    // The comparison is exact and relies on hostOf() having lowered the name.
    return host == "localhost" || host == "localhost.localdomain" || host == "127.0.0.1" || host == "::1";
}

// The port the IPP-over-USB daemon gives a USB printer (60000 and up).
bool isIppOverUsbPort(const std::string &uri)
{
    // Needs a URI that contains "://", which holds once hostOf() has returned a host; the position
    // is used here without a test of its own.
    const std::size_t start = uri.find("://");
    const std::string authority = uri.substr(start + 3, uri.find_first_of("/?#", start + 3) - start - 3);
    const std::size_t colon = authority.rfind(':');
    // A ']' after the last colon means that colon belongs to an IPv6 address, as in "[::1]", and
    // no port was written.
    if (colon == std::string::npos || authority.find(']', colon) != std::string::npos)
        return false;
    const std::string port = authority.substr(colon + 1);
    // Five digits beginning with 600 accept the ports 60000 to 60099.
    return port.size() == 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })
        && startsWith(port, "600");
}

// The value of `key` in a URI's query ("…?ip=10.0.0.5&port=1").
std::string queryValue(const std::string &uri, const std::string &key)
{
    // Returns the first match as the URI spells it, without decoding escapes; a missing key and an
    // empty value both give "".
    const std::size_t query = uri.find('?');
    if (query == std::string::npos)
        return {};
    std::size_t at = query + 1;
    while (at < uri.size()) {
        const std::size_t end = std::min(uri.find('&', at), uri.size());
        const std::string pair = uri.substr(at, end - at);
        // The '=' is part of the comparison so that asking for "ip" does not match a longer key
        // such as "ipp".
        if (startsWith(pair, key + "="))
            return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

// Expects the scheme in lower case; 0 means the scheme has no port here.
int defaultPort(const std::string &scheme)
{
    static const std::pair<const char *, int> kPorts[] = {
        {"socket", 9100}, {"ipp", 631}, {"ipps", 631}, {"lpd", 515},    {"http", 80},
        {"https", 443},   {"smb", 445}, {"hp", 9100},  {"hpfax", 9100},
    };
    for (const auto &[name, port] : kPorts)
        if (scheme == name)
            return port;
    return 0;
}

// The port written in "scheme://host:port/…", or 0.
int uriPort(const std::string &uri)
{
    const std::size_t start = uri.find("://");
    if (start == std::string::npos)
        return 0;
    const std::size_t end = uri.find_first_of("/?#", start + 3);
    std::string authority = uri.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    // As the last colon is taken, "[fe80::1]:8631" gives 8631, while "[fe80::1]" is seen to end in
    // a bracket and gives 0.
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string::npos || authority.find(']', colon) != std::string::npos)
        return 0;
    const std::string digits = authority.substr(colon + 1);
    // At most five digits reach std::stoi, so the value is at most 99999 and the conversion can
    // neither overflow nor throw. The range test after it turns 0 and 65536 to 99999 into "no
    // port".
    if (digits.empty() || digits.size() > 5
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int port = std::stoi(digits);
    return port > 0 && port <= 65535 ? port : 0;
}

// The path of "scheme://authority/path?query#fragment", "/" when it has none.
std::string resourceOf(const std::string &uri)
{
    const std::size_t start = uri.find("://");
    if (start == std::string::npos)
        return "/";
    const std::size_t path = uri.find_first_of("/?#", start + 3);
    if (path == std::string::npos || uri[path] != '/')
        return "/";
    return uri.substr(path, uri.find_first_of("?#", path) - path);
}

// The value of one hexadecimal digit in either case, or -1 for another character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "%20"-style escapes decoded; false when an escape is broken or the text
// holds a control character (no announced name does).
bool percentDecoded(const std::string &text, std::string &decoded)
{
    // On failure the output holds whatever was decoded so far, so callers must use it only when
    // the result is true.
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must exist, so a text ending in "%2" fails. "%41" gives 4 * 16 + 1 = 65,
            // an 'A'.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            c = char(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so "%0A" is refused just like a raw line feed. Bytes from 0x80 up
        // pass, which keeps UTF-8 names intact.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
        decoded += c;
    }
    return true;
}

// "dnssd://Office%20Printer._ipp._tcp.local./…": the instance name, the
// service type and the domain; the type is the last "_name._tcp" (or _udp)
// pair, so an instance name may hold dots of its own.
DeviceUri announcedService(std::string scheme, const std::string &uri)
{
    // Each early return hands back this value: a network service with all three names empty.
    DeviceUri device{std::move(scheme), DeviceLink::NetworkService, {}, "Network"};
    const std::size_t start = uri.find("://");
    if (start == std::string::npos)
        return device;
    const std::string authority = uri.substr(start + 3, uri.find_first_of("/?#", start + 3) - start - 3);
    // In "Office%20Printer._ipp._tcp.local." the protocol is found at 21 and the type at 16. The
    // name is then the first 16 characters, the type the 9 from 17 on ("_ipp._tcp"), and the
    // domain starts at 27.
    std::size_t protocol = authority.rfind("._tcp");
    if (protocol == std::string::npos)
        protocol = authority.rfind("._udp");
    if (protocol == std::string::npos || protocol == 0
        || (protocol + 5 < authority.size() && authority[protocol + 5] != '.'))
        return device;
    // The search starts one before the protocol so that it finds the label in front of it and not
    // the protocol again. The test for 0 above keeps this subtraction from wrapping.
    const std::size_t type = authority.rfind("._", protocol - 1);
    if (type == std::string::npos || type == 0)
        return device;
    std::string name;
    // When the text ends right after "_tcp", protocol + 6 lies one past its size and substr()
    // would throw; the clamp yields an empty domain, which is read as "local" below.
    std::string domain = authority.substr(std::min(authority.size(), protocol + 6));
    while (!domain.empty() && domain.back() == '.')
        domain.pop_back();
    std::string decodedDomain;
    // Decoding comes after the split, so an escaped dot in the name cannot act as a separator. The
    // fields are set only once all checks have passed, so they are filled together or not at all.
    if (!percentDecoded(authority.substr(0, type), name) || name.size() > 255
        || !percentDecoded(domain.empty() ? std::string("local") : domain, decodedDomain))
        return device;
    device.serviceName = name;
    device.serviceType = lowered(authority.substr(type + 1, protocol + 5 - type - 1));
    device.serviceDomain = lowered(decodedDomain);
    return device;
}

DeviceUri network(std::string scheme, std::string host, int port = 0, std::string resource = "/")
{
    DeviceUri device{std::move(scheme), DeviceLink::Network, {}, "Network"};
    // The host is checked here again because those from an HP query have not passed through
    // hostOf(). One that fails leaves the link as Network with no host, port 0 and an empty
    // resource.
    if (readableHostName(host) || readableIpv6(host)) {
        device.host = lowered(std::move(host));
        // Reads the scheme from the device, since the parameter has been moved from.
        device.port = port > 0 ? port : defaultPort(device.scheme);
        device.resource = std::move(resource);
    }
    return device;
}

} // namespace

DeviceUri parseDeviceUri(const std::string &uri)
{
    const std::size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    const std::string scheme = lowered(uri.substr(0, colon));
    const SchemeRow *row = nullptr;
    for (const SchemeRow &candidate : kSchemes)
        if (scheme == candidate.scheme)
            row = &candidate;
    // The unknown scheme is kept in the result, which tells this case from a text that is no URI.
    if (!row)
        return DeviceUri{scheme, DeviceLink::Unknown, {}, "Standard"};

    switch (row->kind) {
    case Kind::Network: {
        const std::string host = hostOf(uri);
        // A printer reached on this machine itself is not on the network: most
        // often a USB printer behind the IPP-over-USB daemon
        // (ipp://localhost:60000/…).
        if (isThisMachine(host))
            return DeviceUri{scheme, DeviceLink::Local, {}, isIppOverUsbPort(uri) ? "USB" : "Standard"};
        // An unreadable host arrives here as an empty text and still gives a Network link.
        return network(scheme, host, uriPort(uri), resourceOf(uri));
    }
    case Kind::Service:
        if (scheme == "dnssd" || scheme == "mdns")
            return announcedService(scheme, uri);
        return DeviceUri{scheme, DeviceLink::NetworkService, {}, "Network"};
    case Kind::Usb:
        return DeviceUri{scheme, DeviceLink::Local, {}, "USB"};
    case Kind::Local:
        return DeviceUri{scheme, DeviceLink::Local, {}, "Standard"};
    case Kind::HpStyle: {
        // hp:/usb/Model?serial=…, hp:/par/…, hp:/net/Model?ip=10.0.0.5 or ?zc=name
        const std::string path = lowered(uri.substr(colon + 1));
        if (startsWith(path, "/usb/"))
            return DeviceUri{scheme, DeviceLink::Local, {}, "USB"};
        if (startsWith(path, "/net/")) {
            // The values are taken from the original URI, as the lowered path serves only to tell
            // the forms apart. The address wins over the name when both are given.
            if (const std::string ip = queryValue(uri, "ip"); !ip.empty())
                return network(scheme, ip);
            if (const std::string name = queryValue(uri, "zc"); !name.empty())
                return network(scheme, name + ".local");
            return network(scheme, {});
        }
        return DeviceUri{scheme, DeviceLink::Local, {}, "Standard"};
    }
    case Kind::Wrapper: {
        // beh:/DELETE/ATTEMPTS/DELAY/ORIGINAL-URI wraps another backend's URI.
        std::size_t at = colon + 1;
        for (int field = 0; field < 3 && at != std::string::npos; ++field)
            at = uri.find('/', at + 1);
        if (at == std::string::npos)
            return DeviceUri{scheme, DeviceLink::Unknown, {}, "Standard"};
        // The result carries the inner URI's scheme, not "beh". The text gets shorter with each
        // call, so nested wrappers come to an end.
        return parseDeviceUri(uri.substr(at + 1));
    }
    }
    return {};
}

} // namespace quillmark::spooler

#pragma once

#include "platform/dnssd/name_resolver.h"
#include "platform/dnssd/service_browser.h"

#include <memory>

namespace quillmark {

// The mDNS daemon's resolver and browser, from the module the Avahi client
// lives in (libquillmark_dnssd, beside the core library), loaded by the first
// call on either: until then the program has not loaded the client and its
// D-Bus libraries. When the module cannot be loaded, names go to the system
// resolver alone and browses fail as not available, each saying why.
std::unique_ptr<NameResolver> makeModuleNameResolver();
std::unique_ptr<ServiceBrowser> makeModuleServiceBrowser();

} // namespace quillmark

#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"

// The module's entry points (platform/dnssd/dnssd_module.h): each makes one
// object the caller owns, through the base class the core knows.
extern "C" Q_DECL_EXPORT quillmark::NameResolver *quillmark_create_name_resolver()
{
    return new quillmark::AvahiNameResolver();
}

extern "C" Q_DECL_EXPORT quillmark::ServiceBrowser *quillmark_create_service_browser()
{
    return new quillmark::AvahiBrowser();
}

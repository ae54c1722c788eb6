#pragma once

#include <memory>

namespace quillmark {

class ServiceRegistry;
namespace events {
class SubscriptionBackend;
}

// Registers the platform's implementation of each facility the application
// uses through a seam (spooler, printing, discovery, Bluetooth, …); a
// windowed program adds the desktop's launcher (registerDesktopPlugins).
void registerPlatformPlugins(ServiceRegistry &registry);

// The print system's event subscriptions on this platform; one that fails
// every call with the reason where there are none. Blocking: make it on the
// worker thread that will use it.
std::unique_ptr<events::SubscriptionBackend> makeSubscriptionBackend();

} // namespace quillmark

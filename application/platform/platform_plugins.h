#pragma once

namespace quillmark {

class ServiceRegistry;

// Registers the platform's implementation of each facility the application
// uses through a seam (spooler, printing, discovery, Bluetooth, launcher, …).
void registerPlatformPlugins(ServiceRegistry &registry);

} // namespace quillmark

#pragma once

namespace quillmark {

class ServiceRegistry;

// Every seam a windowed program uses: the platform's implementations
// (registerPlatformPlugins) and what needs the GUI (the desktop's launcher).
void registerDesktopPlugins(ServiceRegistry &registry);

} // namespace quillmark

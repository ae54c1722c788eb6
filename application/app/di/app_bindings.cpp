#include "app/di/app_bindings.h"

#include "core/service_registry.h"

#include <QtGlobal>

namespace quillmark {

void AppBindings::dependencies(ServiceRegistry &registry)
{
    Q_UNUSED(registry);
}

} // namespace quillmark

#pragma once

namespace quillmark {

class ServiceRegistry;

// The lazy registrations of the printer catalog's data layer. Holds no state.
// The catalog client, repository and controllers are registered here as they
// are built; until then the set is empty and start-up goes on unchanged.
class AppBindings {
public:
    void dependencies(ServiceRegistry &registry);
};

} // namespace quillmark

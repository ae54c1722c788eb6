#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace quillmark {

// Process-wide registry of services keyed by their type. Each registration is a
// factory that runs on the first look-up; the object it builds is kept and handed
// out on every later look-up (a lazily created singleton). Objects are destroyed
// in the reverse order of their creation when the registry goes away.
//
// Used from the UI thread only, like the rest of the composition root.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    // The registry the application uses; tests may build their own instances.
    static ServiceRegistry &instance();

    // Registers (or replaces, while not yet created) the factory for T.
    template <typename T>
    void registerLazySingleton(std::function<std::unique_ptr<T>()> factory)
    {
        const std::type_index type(typeid(T));
        forgetInstance(type);
        Entry &entry = m_entries[type];
        entry.factory = [factory = std::move(factory)]() -> Instance {
            std::unique_ptr<T> built = factory();
            // A service may declare an initialisation hook, onInit(); it runs once,
            // right after construction and before anyone sees the object.
            if constexpr (requires(T & service) { service.onInit(); })
                built->onInit();
            T *raw = built.release();
            return Instance(raw, [](void *p) { delete static_cast<T *>(p); });
        };
    }

    // Looks T up, building it on first use. Asking for a type that was never
    // registered is a programming error and aborts with a clear message.
    template <typename T>
    T &get()
    {
        return *static_cast<T *>(lookUp(std::type_index(typeid(T)), typeid(T).name()));
    }

    template <typename T>
    bool isRegistered() const
    {
        return m_entries.contains(std::type_index(typeid(T)));
    }

    template <typename T>
    bool isCreated() const
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    int registrationCount() const { return int(m_entries.size()); }
    int instanceCount() const { return int(m_creationOrder.size()); }

    // Destroys every built instance (newest first) and forgets all registrations.
    void reset();

private:
    using Instance = std::unique_ptr<void, void (*)(void *)>;
    struct Entry {
        std::function<Instance()> factory;
        Instance instance{nullptr, [](void *) {}};
    };

    void *lookUp(std::type_index type, const char *typeName);
    void forgetInstance(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
};

// A program's last step while its application object still lives: every
// service of `registry` goes, so that their threads end while the event
// system they post to is there (a thread still turning its loop as the
// application object goes can crash the process on its way out), then
// WorkerThread::settleBeforeExit(exitCode).
void endServices(ServiceRegistry &registry, int exitCode);

} // namespace quillmark

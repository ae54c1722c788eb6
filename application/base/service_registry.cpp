#include "base/service_registry.h"

#include "base/worker_thread.h"

#include <QtGlobal>

#include <algorithm>

namespace quillmark {

ServiceRegistry::~ServiceRegistry()
{
    reset();
}

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

void *ServiceRegistry::lookUp(std::type_index type, const char *typeName)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("ServiceRegistry: no registration for %s", typeName);
    Entry &entry = it->second;
    if (!entry.instance) {
        entry.instance = entry.factory();
        m_creationOrder.push_back(type);
    }
    return entry.instance.get();
}

void ServiceRegistry::forgetInstance(std::type_index type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end() || !it->second.instance)
        return;
    it->second.instance.reset();
    std::erase(m_creationOrder, type);
}

void ServiceRegistry::reset()
{
    // Newest first, so a service built on top of another goes before it.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        m_entries[*it].instance.reset();
    m_creationOrder.clear();
    m_entries.clear();
}

void endServices(ServiceRegistry &registry, int exitCode)
{
    registry.reset();
    WorkerThread::settleBeforeExit(exitCode);
}

} // namespace quillmark

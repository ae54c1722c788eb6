/*
 * Delivers printer events through a notifier that lives in a separately loaded module, fetched
 * when the first event arrives. notify() gets it from loaded() and drops the event when there is
 * none. The user's choice comes back the other way: the module object's signal is re-emitted by
 * the wrapper, so callers connect to the wrapper alone.
 */
#include "monitoring/printer_notifier.h"

#include "base/logging.h"
#include "base/module_path.h"

namespace quillmark {

namespace {

// Stands for the module's notifier, made with the first event.
class ModuleDesktopNotifier : public PrinterNotifier {
public:
    explicit ModuleDesktopNotifier(NotificationTimings timings) : m_timings(std::move(timings)) {}
    void notify(const PrinterEvent &event) override
    {
        if (PrinterNotifier *notifier = loaded())
            notifier->notify(event);
    }

private:
    PrinterNotifier *loaded()
    {
        // A failed load is remembered as well, so later events neither retry it nor log again.
        if (m_notifier || m_unavailable)
            return m_notifier.get();
        using Create = PrinterNotifier *(*)(const NotificationTimings *);
        QString problem;
        const auto create = reinterpret_cast<Create>(
            moduleEntry(QStringLiteral(QUILLMARK_NOTIFICATIONS_MODULE), "quillmark_create_desktop_notifier", problem));
        if (!create) {
            m_unavailable = true;
            qCWarning(lcPrinting).noquote() << "cannot load the desktop notifications module:" << problem;
            return nullptr;
        }
        m_notifier.reset(create(&m_timings));
        connect(m_notifier.get(), &PrinterNotifier::actionInvoked, this, &PrinterNotifier::actionInvoked);
        return m_notifier.get();
    }

    // Declared before m_notifier and so destroyed after it: the address given to create() outlives
    // the module's notifier.
    NotificationTimings m_timings;
    std::unique_ptr<PrinterNotifier> m_notifier;
    bool m_unavailable = false;
};

} // namespace

std::unique_ptr<PrinterNotifier> makeDesktopNotifier(NotificationTimings timings)
{
    return std::make_unique<ModuleDesktopNotifier>(std::move(timings));
}

} // namespace quillmark

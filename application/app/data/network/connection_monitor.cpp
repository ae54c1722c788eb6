/*
 * Writes connection kinds as text and puts off loading the network module's monitor until someone
 * asks for the current kinds. The factory hands out a forwarding object that is cheap to make; its
 * first question loads the real monitor, and later ones are passed on to it. A failed load
 * therefore surfaces as an exception from the question, not from the factory.
 */
#include "app/data/network/connection_monitor.h"

#include "base/network_module.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace quillmark {

QString connectionKindsText(const QList<ConnectionKind> &kinds)
{
    // Order and duplicates are kept as given, and an empty list gives "[]". The switch has no
    // default, so a kind added to the enum adds no text until it gets a case here.
    QStringList names;
    for (const ConnectionKind kind : kinds) {
        switch (kind) {
        case ConnectionKind::None:
            names << QStringLiteral("none");
            break;
        case ConnectionKind::Bluetooth:
            names << QStringLiteral("bluetooth");
            break;
        case ConnectionKind::Wifi:
            names << QStringLiteral("wifi");
            break;
        case ConnectionKind::Ethernet:
            names << QStringLiteral("ethernet");
            break;
        case ConnectionKind::Mobile:
            names << QStringLiteral("mobile");
            break;
        case ConnectionKind::Vpn:
            names << QStringLiteral("vpn");
            break;
        case ConnectionKind::Other:
            names << QStringLiteral("other");
            break;
        }
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

namespace {

// Stands for the module's monitor, made on the first question.
class ModuleConnectionMonitor : public ConnectionMonitor {
public:
    QList<ConnectionKind> currentKinds() override
    {
        if (!m_monitor && m_problem.isEmpty()) {
            using Create = ConnectionMonitor *(*)();
            if (const auto create =
                    reinterpret_cast<Create>(networkModuleEntry("quillmark_create_connection_monitor", m_problem)))
                m_monitor.reset(create());
        }
        // Each question after a failed load throws the stored reason again; ConnectivityService
        // catches it and answers from its memory.
        if (!m_monitor)
            throw std::runtime_error(m_problem.toStdString());
        return m_monitor->currentKinds();
    }

private:
    std::unique_ptr<ConnectionMonitor> m_monitor;
    // Both the message to throw and the mark of a failed load: while it is empty and there is no
    // monitor, the next question tries to load.
    QString m_problem;
};

} // namespace

std::unique_ptr<ConnectionMonitor> makeSystemConnectionMonitor()
{
    return std::make_unique<ModuleConnectionMonitor>();
}

} // namespace quillmark

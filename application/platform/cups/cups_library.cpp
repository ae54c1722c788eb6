#include "platform/cups/cups_library.h"

#include "base/logging.h"
#include "platform/spooler/null_spooler_backend.h"

#include <QCoreApplication>
#include <QLibrary>

namespace quillmark::cups {

namespace {

// Looks for the library next to the program, in the build tree's lib folder
// and in the installed private folder, and makes the backend its entry point
// `symbol` creates; none, with the reason in `problem`, when it cannot.
template <typename Backend>
std::unique_ptr<Backend> load(const char *symbol, QString &problem)
{
    const QString file = QStringLiteral(QUILLMARK_CUPS_LIBRARY);
    const QString here = QCoreApplication::applicationDirPath();
    // The first copy that loads and has the symbol is used; one that loads without the symbol does
    // not end the search.
    for (const QString &candidate : {here + QLatin1Char('/') + file, here + QStringLiteral("/../lib/") + file,
                                     here + QStringLiteral("/../lib/quillmark/") + file}) {
        // Destroying a QLibrary does not unload the library, so the backend's code stays mapped
        // after this local object is gone.
        QLibrary library(candidate);
        if (!library.load()) {
            // Each failure replaces the one before, so the reason reported is that of the last
            // candidate tried.
            problem = library.errorString();
            continue;
        }
        using Create = Backend *(*)();
        // The cast is unchecked: Backend must be the very type the symbol's function returns a
        // pointer to. The unique_ptr takes ownership of that object.
        if (auto create = reinterpret_cast<Create>(library.resolve(symbol)))
            return std::unique_ptr<Backend>(create());
        problem = library.errorString();
    }
    qCWarning(lcPrinting) << "cannot load the CUPS support library:" << problem;
    return nullptr;
}

std::string notLoaded(const QString &problem)
{
    return "the CUPS support library could not be loaded: " + problem.toStdString();
}

} // namespace

std::unique_ptr<spooler::SpoolerBackend> loadSpoolerBackend()
{
    QString problem;
    // A candidate that failed earlier may have filled the problem text even when this succeeds, so
    // it is read only after a null result.
    if (auto backend = load<spooler::SpoolerBackend>("quillmark_create_cups_backend", problem))
        return backend;
    return std::make_unique<spooler::NullSpoolerBackend>(notLoaded(problem));
}

std::unique_ptr<printing::PrintBackend> loadPrintBackend()
{
    QString problem;
    if (auto backend = load<printing::PrintBackend>("quillmark_create_cups_print_backend", problem))
        return backend;
    return std::make_unique<printing::UnavailablePrintBackend>(notLoaded(problem));
}

std::unique_ptr<printing::AdminBackend> loadAdminBackend()
{
    QString problem;
    if (auto backend = load<printing::AdminBackend>("quillmark_create_cups_admin_backend", problem))
        return backend;
    return std::make_unique<printing::UnavailableAdminBackend>(notLoaded(problem));
}

std::unique_ptr<events::SubscriptionBackend> loadSubscriptionBackend()
{
    QString problem;
    if (auto backend = load<events::SubscriptionBackend>("quillmark_create_cups_subscription_backend", problem))
        return backend;
    return std::make_unique<events::UnavailableSubscriptionBackend>(notLoaded(problem));
}

std::unique_ptr<device::DeviceBackend> loadDeviceBackend()
{
    QString problem;
    if (auto backend = load<device::DeviceBackend>("quillmark_create_cups_device_backend", problem))
        return backend;
    return std::make_unique<device::UnavailableDeviceBackend>(notLoaded(problem));
}

} // namespace quillmark::cups

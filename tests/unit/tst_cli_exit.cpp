// quillmark-cli's end: the services a command started go while the program's
// application object still lives. A service thread still turning its event
// loop as that object goes crashes the program after it has answered (the
// DNS-SD client's thread, seen once in a few hundred runs of add-printer).
// This program is the whole CLI run in-process, with its own application
// object, so it has a plain main.

#include "base/service_registry.h"
#include "cli.h"
#include "health_fakes.h"
#include "plain_test.h"

#include <QCoreApplication>

using namespace quillmark;

namespace {

// Whether the application object was there when the spooler went.
std::optional<bool> spoolerEndedWithApplication;

class EndRecordingSpooler : public test::FakeSpooler {
public:
    ~EndRecordingSpooler() override { spoolerEndedWithApplication = QCoreApplication::instance() != nullptr; }
};

} // namespace

PLAIN_TEST(aCommandsServicesGoBeforeTheApplicationObject)
{
    ServiceRegistry::instance().registerLazySingleton<Spooler>(
        std::function<std::unique_ptr<Spooler>()>([] { return std::make_unique<EndRecordingSpooler>(); }));
    char program[] = "quillmark-cli";
    char command[] = "printers";
    char json[] = "--json";
    char *argv[] = {program, command, json, nullptr};
    int argc = 3;
    PLAIN_CHECK_EQ(cli::runProgram(argc, argv), 0);
    PLAIN_CHECK_EQ(spoolerEndedWithApplication, std::optional<bool>(true));
}

PLAIN_TEST_MAIN()

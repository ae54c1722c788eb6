/*
 * Checks that a service registry builds a service at its first look-up, hands back that same
 * object afterwards, and destroys what it built. The small service types below record
 * construction, initialisation and destruction in static members, which can still be read once the
 * instances are gone. Qt Test calls init() before each test function to clear those records, so no
 * test depends on what ran earlier. The tests use local registries, with lambdas as factories.
 */
#include "base/service_registry.h"
#include "test_main.h"

#include <QTest>

using quillmark::ServiceRegistry;

namespace {

struct Counter {
    static inline int built = 0;
    static inline int destroyed = 0;
    Counter() { ++built; }
    ~Counter() { ++destroyed; }
};

// No test calls onInit() itself, so a set ready flag shows that the registry ran the hook.
struct Controller {
    static inline int initialised = 0;
    bool ready = false;
    void onInit()
    {
        ++initialised;
        ready = true;
    }
};

// First and Second append to one shared list, which keeps the order of destruction across both
// types.
struct Log {
    static inline QStringList events;
};
struct First {
    ~First() { Log::events << QStringLiteral("first"); }
};
struct Second {
    ~Second() { Log::events << QStringLiteral("second"); }
};

} // namespace

class TestServiceRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Counter::built = Counter::destroyed = 0;
        Controller::initialised = 0;
        Log::events.clear();
    }

    void registrationBuildsNothing()
    {
        ServiceRegistry registry;
        int factoryRuns = 0;
        registry.registerLazySingleton<Counter>([&] {
            ++factoryRuns;
            return std::make_unique<Counter>();
        });
        QCOMPARE(registry.registrationCount(), 1);
        QCOMPARE(registry.instanceCount(), 0);
        QVERIFY(registry.isRegistered<Counter>());
        QVERIFY(!registry.isCreated<Counter>());
        QCOMPARE(factoryRuns, 0);
    }

    void sameInstanceOnEveryLookUp()
    {
        ServiceRegistry registry;
        int factoryRuns = 0;
        registry.registerLazySingleton<Counter>([&] {
            ++factoryRuns;
            return std::make_unique<Counter>();
        });
        Counter &a = registry.get<Counter>();
        Counter &b = registry.get<Counter>();
        // Compares addresses, since two separate Counter objects would otherwise look alike.
        QCOMPARE(&a, &b);
        QCOMPARE(factoryRuns, 1);
        QCOMPARE(Counter::built, 1);
        QVERIFY(registry.isCreated<Counter>());
    }

    void initHookRunsOnceBeforeFirstUse()
    {
        ServiceRegistry registry;
        registry.registerLazySingleton<Controller>([] { return std::make_unique<Controller>(); });
        QCOMPARE(Controller::initialised, 0);
        QVERIFY(registry.get<Controller>().ready);
        registry.get<Controller>();
        QCOMPARE(Controller::initialised, 1);
    }

    void destroysNewestFirst()
    {
        {
            // The inner scope destroys the registry before the log is compared. Without it the
            // services would still be alive and the log empty.
            ServiceRegistry registry;
            registry.registerLazySingleton<First>([] { return std::make_unique<First>(); });
            registry.registerLazySingleton<Second>([] { return std::make_unique<Second>(); });
            registry.get<First>();
            registry.get<Second>();
        }
        QCOMPARE(Log::events, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    }

    void reRegisteringReplacesTheBuiltInstance()
    {
        ServiceRegistry registry;
        registry.registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); });
        registry.get<Counter>();
        registry.registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); });
        // The old instance must be gone as soon as the type is registered again, while its
        // replacement waits for the next get().
        QCOMPARE(Counter::destroyed, 1);
        QCOMPARE(registry.instanceCount(), 0);
        registry.get<Counter>();
        QCOMPARE(Counter::built, 2);
        QCOMPARE(registry.instanceCount(), 1);
        registry.reset();
        // Two built and two destroyed: the first by re-registering, the second by reset().
        QCOMPARE(Counter::destroyed, 2);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"

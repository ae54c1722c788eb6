#pragma once

// The mains of the suite's test programs. A test runs the same whether CTest
// starts it or a developer runs the program by hand (build/tests/ui/tst_x):
// on the offscreen display unless one is chosen, and with configuration and
// runtime folders of its own unless they are given, so no user's or
// machine's quillmark.conf, preferences or listener lock reach the test.

#include <QCoreApplication>
#include <QTest>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#define QUILLMARK_TEST_APPLICATION QApplication
#else
#define QUILLMARK_TEST_APPLICATION QCoreApplication
#endif

namespace quillmark::test {

// Sets what is not set yet: QT_QPA_PLATFORM=offscreen, and private
// XDG_CONFIG_HOME, XDG_CONFIG_DIRS and XDG_RUNTIME_DIR (removed at exit).
void prepareTestEnvironment();

} // namespace quillmark::test

// A test with widgets (a QApplication, where the test links the widgets).
#define QUILLMARK_TEST_MAIN(TestObject)                                                                                \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        quillmark::test::prepareTestEnvironment();                                                                     \
        QUILLMARK_TEST_APPLICATION app(argc, argv);                                                                    \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                         \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// A test of logic without widgets (a QCoreApplication).
#define QUILLMARK_GUILESS_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        quillmark::test::prepareTestEnvironment();                                                                     \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#pragma once

#include "xvfb_server.h"

#include <QApplication>
#include <QTest>
#include <unistd.h>

// A test main for the browser engine: a private X server, the engine's
// sandbox off for root (it refuses to start otherwise), shared GL contexts
// (the engine needs them set before the application object).
#define QUILLMARK_WEBVIEW_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char *argv[])                                                                    \
    {                                                                                                   \
        quillmark::test::XvfbServer xvfb;                                                               \
        QString error;                                                                                  \
        if (!xvfb.start(&error)) {                                                                      \
            qCritical("%s", qPrintable(error));                                                         \
            return 1;                                                                                   \
        }                                                                                               \
        if (geteuid() == 0)                                                                             \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                                \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                     \
        int code = 0;                                                                                   \
        {                                                                                               \
            QApplication app(argc, argv);                                                               \
            TestObject test;                                                                            \
            code = QTest::qExec(&test, argc, argv);                                                     \
        }                                                                                               \
        return code;                                                                                    \
    }

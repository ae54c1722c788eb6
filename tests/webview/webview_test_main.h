#pragma once

#include "xvfb_server.h"

#include <QApplication>
#include <QTest>

#include <unistd.h>

namespace quillmark::test {

// What the browser engine needs before the application object: its sandbox
// off for root (it refuses to start otherwise) and shared GL contexts.
inline void prepareWebEngine()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace quillmark::test

// A test main for the browser engine, on a private X server.
#define QUILLMARK_WEBVIEW_TEST_MAIN(TestObject)                                                                        \
    QUILLMARK_XVFB_TEST_MAIN_PREPARED(TestObject, quillmark::test::prepareWebEngine())

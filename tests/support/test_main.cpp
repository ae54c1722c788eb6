/*
 * Gives a test program the offscreen platform and private XDG folders where the environment names
 * none. It must run before the application object is created, since Qt picks its platform plugin
 * then.
 */
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quillmark::test {

void prepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Removed when the program ends, with whatever the test left in it.
    static QTemporaryDir folders(QDir::tempPath() + QStringLiteral("/quillmark-test-XXXXXX"));
    const auto privateFolder = [](const char *variable, const QString &name) {
        // Without a temporary folder the variables stay as they are.
        if (!qEnvironmentVariableIsEmpty(variable) || !folders.isValid())
            return;
        const QString path = folders.filePath(name);
        QDir().mkpath(path);
        // XDG requires the runtime folder to be its owner's alone, mode 0700.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    };
    privateFolder("XDG_CONFIG_HOME", QStringLiteral("config"));
    privateFolder("XDG_CONFIG_DIRS", QStringLiteral("config-dirs"));
    privateFolder("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
}

} // namespace quillmark::test

#include "base/module_path.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace quillmark {

QString modulePath(const QString &fileName)
{
    // This function is in the core library: where it was loaded from is the
    // folder.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&modulePath), &info) == 0 || !info.dli_fname)
        return fileName;
    return QDir(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()).filePath(fileName);
}

void *moduleEntry(const QString &fileName, const char *entry, QString &problem)
{
    // A library QLibrary has loaded stays loaded when the object goes.
    QLibrary module(modulePath(fileName));
    void *found = module.load() ? reinterpret_cast<void *>(module.resolve(entry)) : nullptr;
    problem = found ? QString() : module.errorString();
    return found;
}

} // namespace quillmark

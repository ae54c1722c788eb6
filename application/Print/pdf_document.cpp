#include "Print/pdf_document.h"

#include "base/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <dlfcn.h>

namespace quillmark {

namespace {

using Open = void (*)(const QString *, OpenedPdf *);

// The folder of the library this code is in: the module sits beside it, in
// the build tree as in the installed package.
QString libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&openPdf), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// The module's entry point, loaded once; none when it cannot be (`problem` says why).
Open entryPoint(QString &problem)
{
    static QMutex loading;
    static Open open = nullptr;
    static QString failure;
    const QMutexLocker locked(&loading);
    if (!open && failure.isEmpty()) {
        QLibrary module(QDir(libraryFolder()).filePath(QStringLiteral(QUILLMARK_PDF_MODULE)));
        open = module.load() ? reinterpret_cast<Open>(module.resolve("quillmark_open_pdf")) : nullptr;
        if (!open) {
            failure = module.errorString();
            qCWarning(lcPrinting) << "cannot load the PDF module:" << failure;
        }
    }
    problem = failure;
    return open;
}

} // namespace

OpenedPdf openPdf(const QString &path)
{
    QString problem;
    const Open open = entryPoint(problem);
    if (!open)
        return {nullptr, QStringLiteral("the PDF support could not be loaded (%1)").arg(problem)};
    OpenedPdf opened;
    open(&path, &opened);
    return opened;
}

} // namespace quillmark

/*
 * Loads the PDF module on demand and calls into it through entry points looked up by name.
 * pdfModuleEntry keeps one module for the whole process behind a lock, and pdfPageCount goes
 * through it to find and call the page counter.
 */
#include "platform/printing/pdf_pages.h"

#include "base/logging.h"
#include "base/module_path.h"

#include <QLibrary>
#include <QMutex>

namespace quillmark {

namespace {

using PageCount = int (*)(const QString *, QString *);

} // namespace

void *pdfModuleEntry(const char *name, QString &problem)
{
    static QMutex loading;
    static QLibrary *module = nullptr;
    static QString failure;
    const QMutexLocker locked(&loading);
    // A failed load is remembered, so later calls report the same reason without trying again.
    if (!module && failure.isEmpty()) {
        auto *library = new QLibrary(modulePath(QStringLiteral(QUILLMARK_PDF_MODULE)));
        if (library->load()) {
            module = library; // loaded for the rest of the program
        } else {
            failure = library->errorString();
            delete library;
            qCWarning(lcPrinting) << "cannot load the PDF module:" << failure;
        }
    }
    problem = failure;
    if (!module)
        return nullptr;
    // A missing entry fails this call alone; the module stays loaded for other names.
    void *entry = reinterpret_cast<void *>(module->resolve(name));
    if (!entry)
        problem = module->errorString();
    return entry;
}

std::optional<int> pdfPageCount(const QString &path, QString *problem)
{
    QString why;
    const auto count = reinterpret_cast<PageCount>(pdfModuleEntry("quillmark_pdf_page_count", why));
    // Stays negative when there is no function to call, so both kinds of failure leave by the same
    // path.
    int pages = -1;
    if (count)
        pages = count(&path, &why);
    else
        why = QStringLiteral("the PDF support could not be loaded (%1)").arg(why);
    if (pages >= 0)
        return pages;
    if (problem)
        *problem = why;
    return std::nullopt;
}

} // namespace quillmark

#pragma once

#include <QString>

#include <optional>

namespace quillmark {

// How many pages the PDF at `path` has, read with the PDF module
// (libquillmark_pdf, loaded on first use from beside this library, so that a
// program without a screen never links the PDF library). Blocking: call it
// off the UI thread. None when the file cannot be read or the module cannot
// be loaded; `problem` then says why.
std::optional<int> pdfPageCount(const QString &path, QString *problem = nullptr);

// An entry point of the PDF module, the module loaded once on the first
// call; null when it cannot be, and `problem` says why.
void *pdfModuleEntry(const char *name, QString &problem);

} // namespace quillmark

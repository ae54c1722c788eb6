#pragma once

#include <QString>
#include <QUrl>

namespace quillmark::support_web {

// The file name a download from `address` is saved under: the last segment of
// the address's path, percent-decoded, reduced to a plain base name that cannot
// leave the folder it is saved in. Separators (also encoded ones such as %2F),
// control characters and leading dots go; "." and ".." and an empty result
// become "download.bin"; a long name is cut to 200 bytes of UTF-8 with its
// suffix kept. The address comes from a web page, so nothing in it may choose
// where the file lands.
QString safeDownloadFileName(const QUrl &address);

// A path in `folder` for `fileName` that names no existing file and no
// download still in progress: the name itself, else "name (1).ext",
// "name (2).ext", … An existing file is never replaced. Empty when a thousand
// candidates are all taken.
QString freeDownloadPath(const QString &folder, const QString &fileName);

// Where a download to `path` is written until it is complete: a broken or
// cancelled transfer never sits under the name of a finished file.
QString partialDownloadPath(const QString &path);

// "name (n).ext" for a file name; keeps a two-part archive suffix together
// ("logs (1).tar.gz").
QString numberedFileName(const QString &fileName, int number);

// What makes an address an installer or archive link, which the help browser
// saves instead of showing: the pattern (for page scripts, case ignored) and
// the test.
QString downloadLinkPattern();
bool isDownloadLink(const QUrl &address);

// The folder downloads are saved in: the user's Downloads folder, else the
// system's temporary folder.
QString downloadsFolder();

} // namespace quillmark::support_web

#include "support_web/download_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillmark::support_web {

namespace {

const QString kFallbackName = QStringLiteral("download.bin");
// File systems take 255 bytes per name; leave room for " (999)".
constexpr qsizetype kMaxNameLength = 200;

QString lastSegment(const QUrl &address)
{
    // Split the still-encoded path, so an encoded separator stays inside its
    // segment; decoding comes after.
    const QString encodedPath = address.path(QUrl::FullyEncoded);
    const QString segment = encodedPath.section(QLatin1Char('/'), -1);
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

} // namespace

QString safeDownloadFileName(const QUrl &address)
{
    QString name = lastSegment(address);
    // Whatever the decoded segment still carries as a path, only its last
    // part counts.
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (separator >= 0)
        name = name.mid(separator + 1);
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char(':'))
            continue;
        plain += c;
    }
    // Leading dots would hide the file or make "..": trailing dots and
    // spaces are dropped by some file systems and confuse the rest.
    while (plain.startsWith(QLatin1Char('.')) || plain.startsWith(QLatin1Char(' ')))
        plain.remove(0, 1);
    while (plain.endsWith(QLatin1Char('.')) || plain.endsWith(QLatin1Char(' ')))
        plain.chop(1);
    if (plain.size() > kMaxNameLength) {
        const QString suffix = QFileInfo(plain).suffix().left(16);
        plain = plain.left(kMaxNameLength - suffix.size() - 1) + QLatin1Char('.') + suffix;
    }
    return plain.isEmpty() ? kFallbackName : plain;
}

QString numberedFileName(const QString &fileName, int number)
{
    static const QStringList kTwoPartSuffixes = {QStringLiteral(".tar.gz"), QStringLiteral(".tar.xz"),
                                                 QStringLiteral(".tar.bz2"), QStringLiteral(".tar.zst")};
    qsizetype cut = -1;
    for (const QString &suffix : kTwoPartSuffixes) {
        if (fileName.endsWith(suffix, Qt::CaseInsensitive) && fileName.size() > suffix.size()) {
            cut = fileName.size() - suffix.size();
            break;
        }
    }
    if (cut < 0) {
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        cut = dot > 0 ? dot : fileName.size();
    }
    return fileName.left(cut) + QStringLiteral(" (%1)").arg(number) + fileName.mid(cut);
}

QString freeDownloadPath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    for (int number = 0; number < 1000; ++number) {
        QString candidate = dir.filePath(number == 0 ? fileName : numberedFileName(fileName, number));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QString downloadsFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::tempPath() : downloads;
}

} // namespace quillmark::support_web

#include "support_web/download_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quillmark::support_web {

namespace {

const QString kFallbackName = QStringLiteral("download.bin");
// File systems take 255 bytes per name, in whatever encoding the name has on
// disk (UTF-8 here); leave room for " (999)" and the partial-file suffix.
constexpr qsizetype kMaxNameBytes = 200;
constexpr qsizetype kMaxSuffixChars = 16;

// The longest start of `text` whose UTF-8 form fits in `bytes`, never cutting
// a character (a surrogate pair stays whole).
QString leftInUtf8Bytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype size = text.mid(end, units).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        end += units;
    }
    return text.left(end);
}

// Cut to the byte bound with the suffix kept, so the file still opens with
// the program meant for it.
QString boundedName(const QString &name)
{
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    const QString suffix = leftInUtf8Bytes(QFileInfo(name).suffix().left(kMaxSuffixChars), kMaxSuffixChars * 4);
    if (suffix.isEmpty())
        return leftInUtf8Bytes(name, kMaxNameBytes);
    const qsizetype suffixBytes = suffix.toUtf8().size() + 1;
    return leftInUtf8Bytes(name, kMaxNameBytes - suffixBytes) + QLatin1Char('.') + suffix;
}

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
    plain = boundedName(plain);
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
        // A name another download is still writing is taken as well.
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(partialDownloadPath(candidate)))
            return candidate;
    }
    return {};
}

QString partialDownloadPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

QString downloadLinkPattern()
{
    return QStringLiteral(R"(\.(exe|msi|zip|rar|dmg|pkg|deb|tar|gz|7z|msix)([?#].*)?$)");
}

bool isDownloadLink(const QUrl &address)
{
    static const QRegularExpression pattern(downloadLinkPattern(), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(address.toString(QUrl::FullyEncoded)).hasMatch();
}

QString downloadsFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::tempPath() : downloads;
}

} // namespace quillmark::support_web

#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace quillmark::test {

// Where tests write screenshots and other files for review: $QUILLMARK_ARTIFACTS
// (set by CTest to the build tree), else the system's temporary folder.
inline QString artifactPath(const QString &name)
{
    QString dir = qEnvironmentVariable("QUILLMARK_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/quillmark-artifacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

inline QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = artifactPath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

} // namespace quillmark::test

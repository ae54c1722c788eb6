#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

// An address of the simulated printer lab (scripts/test-services): host 11 is
// the colour laser, 12 … 14 the others, 20 the one where nothing listens.
inline QString labAddress(int host)
{
    return qEnvironmentVariable("QUILLMARK_TEST_LAB_NET", QStringLiteral("127.0.0")) + QLatin1Char('.')
        + QString::number(host);
}

// Relative luminance and contrast ratio of two colours (as WCAG defines them).
inline double luminance(const QColor &colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A shown top-level widget of type T with the given object name (dialogs,
// popups), or null.
template <typename T>
T *findVisibleTopLevel(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            if (auto *typed = qobject_cast<T *>(widget))
                return typed;
    return nullptr;
}

inline QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = artifactPath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

// The visible widgets under `root` that cannot be seen whole in `window`:
// past the left or right edge of the window or of any widget they sit in
// (nothing in the window scrolls sideways), or past the window's top or
// bottom outside a scroll area. Only the innermost ones count (what the user
// reads or uses), each as "class name [x, y, width × height]".
inline QStringList widgetsOutOfReach(QWidget *window, QWidget *root)
{
    QStringList out;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->width() <= 0 || widget->height() <= 0 || widget->isWindow())
            continue;
        const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (std::any_of(children.begin(), children.end(),
                        [widget](QWidget *child) { return !child->isWindow() && child->isVisibleTo(widget); }))
            continue;
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        int left = 0;
        int right = window->width() - 1;
        bool scrolls = false;
        for (QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
            const int upLeft = up->mapTo(window, QPoint(0, 0)).x();
            left = std::max(left, upLeft);
            right = std::min(right, upLeft + up->width() - 1);
            if (auto *scroller = qobject_cast<QAbstractScrollArea *>(up->parentWidget()))
                scrolls = scrolls || scroller->viewport() == up;
        }
        const bool outside = area.left() < left || area.right() > right
            || (!scrolls && (area.top() < 0 || area.bottom() > window->height() - 1));
        if (outside)
            out << QStringLiteral("%1 %2 [%3, %4, %5 × %6]")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                       .arg(area.x())
                       .arg(area.y())
                       .arg(area.width())
                       .arg(area.height());
    }
    return out;
}

// The visible word-wrapped labels under `root` given less height than their
// lines take at their width (their last lines cut or drawn over what follows),
// each as "text (height of needed)".
inline QStringList cutLabels(QWidget *root)
{
    QStringList cut;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(root) || !label->wordWrap() || label->text().isEmpty() || label->width() <= 0)
            continue;
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed)
            cut << QStringLiteral("\"%1\" (%2 of %3)").arg(label->text().left(40)).arg(label->height()).arg(needed);
    }
    return cut;
}

} // namespace quillmark::test

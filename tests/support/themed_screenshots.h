#pragma once

#include "test_support.h"
#include "ui/app_theme.h"

#include <QCoreApplication>
#include <QList>
#include <QSize>

namespace quillmark::test {

// Screenshots of `widget` at each of `sizes`, in the light and the dark theme
// (NAME-800x560-light.png …), for review; the widget gets its size back and
// the application the light theme.
inline void saveThemedScreenshots(QWidget *widget, const QString &name, const QList<QSize> &sizes)
{
    const QSize size = widget->size();
    for (const QSize shotSize : sizes) {
        widget->resize(shotSize);
        for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
            ui::applyTheme(mode);
            QCoreApplication::processEvents(); // laid out at the new size, painted in the new theme
            saveScreenshot(widget,
                           QStringLiteral("%1-%2x%3-%4")
                               .arg(name)
                               .arg(shotSize.width())
                               .arg(shotSize.height())
                               .arg(mode == ui::ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    ui::applyTheme(ui::ThemeMode::Light);
    widget->resize(size);
    QCoreApplication::processEvents();
}

} // namespace quillmark::test

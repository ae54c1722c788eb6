#pragma once

#include <QLocale>
#include <QString>

namespace quillmark::ui {

// Gives the toolkit's own texts (the file dialog, context menus, standard
// buttons) in the user's language: the toolkit's catalogs for `locale` from
// `folder` (the toolkit's translations folder when empty) are installed on the
// application. Returns whether a catalog was found; English, which the toolkit
// speaks itself, needs none. `modules` names further catalogs beside the
// toolkit's base one (e.g. "qtwebengine" for the help browser).
bool installToolkitTranslations(const QLocale &locale = QLocale(), const QString &folder = QString(),
                                const QStringList &modules = {});

} // namespace quillmark::ui

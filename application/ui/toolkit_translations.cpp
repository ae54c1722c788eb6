/*
 * Tries the base catalog and then each named module in one folder, installing those that load; a
 * missing catalog is skipped without stopping the rest, and one success is enough for a true
 * result.
 */
#include "ui/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillmark::ui {

bool installToolkitTranslations(const QLocale &locale, const QString &folder, const QStringList &modules)
{
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    bool found = false;
    // "qt" is the catalog that pulls in the toolkit's base texts.
    for (const QString &catalog : QStringList{QStringLiteral("qt")} + modules) {
        // Owned by the application, because an installed translator must outlive this call.
        auto *translator = new QTranslator(QCoreApplication::instance());
        // The locale's names are tried from specific to general, such as qt_de_AT before qt_de.
        if (translator->load(locale, catalog, QStringLiteral("_"), from)) {
            QCoreApplication::installTranslator(translator);
            found = true;
        } else {
            delete translator;
        }
    }
    return found;
}

} // namespace quillmark::ui

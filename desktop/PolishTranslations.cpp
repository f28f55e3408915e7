/*
 * Loads Qt's Polish catalogue into a translator owned by the application object, whose object name
 * marks the work as done.
 */
#include "PolishTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const char* const catalogue = "qtbase_pl";

} // namespace

bool PolishTranslations::install() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QTranslator*>(QLatin1String(catalogue), Qt::FindDirectChildrenOnly))
        return true;
    // Set before the catalogue is tried, so the locale is Polish even when loading fails.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto* translator = new QTranslator(application);
    translator->setObjectName(QLatin1String(catalogue));
    if (!translator->load(QLatin1String(catalogue),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleting it also removes the name looked for above, so a later call tries again.
        delete translator;
        return false;
    }
    return true;
}

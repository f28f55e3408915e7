/*
 * Derives the title from the running program's file name: ODTWARZACZ.bin gives Odtwarzacz, and a
 * name beginning with '.' gives an empty title.
 */
#include "ApplicationTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ApplicationTitle::get() {
    return fromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString ApplicationTitle::fromFileName(const QString& fileName) {
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0);
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

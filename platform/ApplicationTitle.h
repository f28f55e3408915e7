#pragma once

#include <QString>

// The application's title, the caption of every message box: the program file's name cut at
// its first '.', its first letter kept, the rest in lower case.
class ApplicationTitle {
public:
    static QString get();
    static QString fromFileName(const QString& fileName);
};

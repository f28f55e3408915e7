#pragma once

#include <QList>
#include <QUrl>

#include <string>
#include <vector>

class QWidget;

// Drops onto a widget what the file manager would: the drag's entry, then the drop.
class FileDrop {
public:
    static void urls(QWidget* target, const QList<QUrl>& urls);
    static void files(QWidget* target, const std::vector<std::string>& paths);
};

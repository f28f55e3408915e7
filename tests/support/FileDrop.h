#pragma once

#include <QList>
#include <QUrl>

#include <string>
#include <vector>

class QWidget;
class QMimeData;
class QByteArray;

// Drops onto a widget what the file manager would: the drag's entry, then the drop.
class FileDrop {
public:
    static void urls(QWidget* target, const QList<QUrl>& urls);
    static void files(QWidget* target, const std::vector<std::string>& paths);
    // The drag's text/uri-list as the file manager writes it, byte for byte.
    static void uriList(QWidget* target, const QByteArray& text);

private:
    static void send(QWidget* target, QMimeData& mime);
};

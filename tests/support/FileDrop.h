#pragma once

#include <QList>
#include <QUrl>

#include <memory>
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

    // What the file manager puts in a drag of the files, made beforehand; send() drops it. The
    // making is the file manager's work, not the target's.
    static std::unique_ptr<QMimeData> filesDrag(const std::vector<std::string>& paths);
    static void send(QWidget* target, QMimeData& mime);
};

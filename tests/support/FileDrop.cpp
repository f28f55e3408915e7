/*
 * Builds the mime data of a file drag and sends it to a widget as a drag entry followed by a drop.
 * The ways in differ in how the data is filled: URLs, raw uri-list bytes or local paths. Both
 * events are sent synchronously, so the target's handlers have run, and are done with the data,
 * when send() returns.
 */
#include "FileDrop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QWidget>

void FileDrop::urls(QWidget* target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    send(target, mime);
}

void FileDrop::uriList(QWidget* target, const QByteArray& text) {
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), text);
    send(target, mime);
}

void FileDrop::send(QWidget* target, QMimeData& mime) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

std::unique_ptr<QMimeData> FileDrop::filesDrag(const std::vector<std::string>& paths) {
    QList<QUrl> list;
    for (const std::string& path : paths)
        list.push_back(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(list);
    return mime;
}

void FileDrop::files(QWidget* target, const std::vector<std::string>& paths) {
    send(target, *filesDrag(paths));
}

#include "DropTarget.h"

#include "DropHandles.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

DropTarget::DropTarget(QWidget* widget, HWND handle) : QObject(widget), handle_(handle) {}

std::vector<std::string> DropTarget::localFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).empty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> files = localFiles(drop->mimeData());
        if (files.empty())
            return true;
        drop->acceptProposedAction();
        HDROP hDrop = DropHandles::create(std::move(files));
        if (!PostMessageA(handle_, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0))
            DropHandles::release(hDrop);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

#include "DropTarget.h"

#include "DropHandles.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <optional>

DropTarget::DropTarget(QWidget* widget, HWND handle) : QObject(widget), handle_(handle) {}

namespace {

// The path of a file URL as bytes: "file:///a/b%FF.mp3" or "file://localhost/a/b.mp3" gives
// "/a/b\xFF.mp3". Going through QUrl would read the bytes as UTF-8 and put replacement
// characters in place of any that are not, naming a file that does not exist.
std::optional<std::string> filePathOf(QByteArray url) {
    url = url.trimmed();
    static const QByteArray scheme = "file://";
    if (!url.startsWith(scheme))
        return std::nullopt;
    QByteArray rest = url.mid(scheme.size());
    if (rest.startsWith("localhost/"))
        rest = rest.mid(9);
    if (!rest.startsWith('/') || rest.contains('?') || rest.contains('#'))
        return std::nullopt; // another host's file, or not a plain path
    const QByteArray path = QByteArray::fromPercentEncoding(rest);
    if (path.contains('\0'))
        return std::nullopt;
    return path.toStdString();
}

} // namespace

std::vector<std::string> DropTarget::localFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime)
        return files;
    static const QString uriList = QStringLiteral("text/uri-list");
    if (mime->hasFormat(uriList)) {
        // One URL a line, CR LF between them; lines starting with # are comments.
        for (const QByteArray& line : mime->data(uriList).split('\n')) {
            if (line.startsWith('#'))
                continue;
            if (const std::optional<std::string> path = filePathOf(line))
                files.push_back(*path);
        }
        return files;
    }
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
        if (!drag->mimeData()->hasUrls())
            return QObject::eventFilter(watched, event); // the widget's own drag
        if (localFiles(drag->mimeData()).empty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            return QObject::eventFilter(watched, event);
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

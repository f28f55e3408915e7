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

// Hands each local file the drop carries to take(), in order, while take() asks for more.
template <typename Take> void visitLocalFiles(const QMimeData* mime, Take take) {
    if (!mime)
        return;
    static const QString uriList = QStringLiteral("text/uri-list");
    if (mime->hasFormat(uriList)) {
        // One URL a line, CR LF between them; lines starting with # are comments.
        const QByteArray text = mime->data(uriList);
        for (qsizetype from = 0; from < text.size();) {
            qsizetype end = text.indexOf('\n', from);
            if (end < 0)
                end = text.size();
            const QByteArray line = text.mid(from, end - from);
            from = end + 1;
            if (line.startsWith('#'))
                continue;
            if (std::optional<std::string> path = filePathOf(line); path && !take(std::move(*path)))
                return;
        }
        return;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && !take(QFile::encodeName(url.toLocalFile()).toStdString()))
            return;
    }
}

} // namespace

std::vector<std::string> DropTarget::localFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    visitLocalFiles(mime, [&files](std::string path) {
        files.push_back(std::move(path));
        return true;
    });
    return files;
}

bool DropTarget::carriesLocalFile(const QMimeData* mime) {
    bool found = false;
    visitLocalFiles(mime, [&found](const std::string&) {
        found = true;
        return false;
    });
    return found;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return QObject::eventFilter(watched, event); // the widget's own drag
        // What a drag carries stays the same while it moves; reading a list of thousands of
        // files at every move of the mouse would hold the window up.
        if (event->type() == QEvent::DragEnter)
            dragCarriesFiles_ = carriesLocalFile(drag->mimeData());
        if (dragCarriesFiles_)
            drag->acceptProposedAction();
        else
            drag->ignore();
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

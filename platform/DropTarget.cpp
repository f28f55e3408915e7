#include "DropTarget.h"

#include "DropHandles.h"

#include "text/FileUri.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <functional>

DropTarget::DropTarget(QWidget* widget, HWND handle) : QObject(widget), handle_(handle) {}

namespace {

// Hands each local file the drop carries to take(), in order, while take() asks for more. The
// list is read as the bytes the file manager sent, by the decoder every way in shares: going
// through QUrl would read a path's bytes as UTF-8 and put replacement characters in place of any
// that are not, naming a file that does not exist. A drop made of QUrls carries the same list,
// which Qt writes out of them.
// Returns how many addresses named no local file.
std::size_t visitLocalFiles(const QMimeData* mime, const std::function<bool(std::string)>& take) {
    static const QString uriList = QStringLiteral("text/uri-list");
    if (!mime || !mime->hasFormat(uriList))
        return 0;
    const QByteArray text = mime->data(uriList);
    return FileUri::forEachLocalPath(std::string_view(text.constData(), text.size()), take);
}

} // namespace

std::vector<std::string> DropTarget::localFiles(const QMimeData* mime, std::size_t* notLocal) {
    std::vector<std::string> files;
    const std::size_t others = visitLocalFiles(mime, [&files](std::string path) {
        files.push_back(std::move(path));
        return true;
    });
    if (notLocal)
        *notLocal = others;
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
        std::size_t notLocal = 0;
        std::vector<std::string> files = localFiles(drop->mimeData(), &notLocal);
        if (files.empty())
            return true;
        drop->acceptProposedAction();
        HDROP hDrop = DropHandles::create(std::move(files), notLocal);
        if (!PostMessageA(handle_, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0))
            DropHandles::release(hDrop);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

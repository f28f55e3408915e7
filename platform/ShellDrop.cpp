#include "ShellDrop.h"

#include "DropHandles.h"
#include "DropTarget.h"
#include "WindowHandles.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// A list or table takes its drops on the viewport, not on its frame.
QWidget* dropSurfaceOf(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area->viewport();
    return widget;
}

} // namespace

extern "C" void DragAcceptFiles(HWND hWnd, BOOL accept) {
    auto* widget = qobject_cast<QWidget*>(WindowHandles::objectOf(hWnd));
    if (!widget)
        return;
    QWidget* surface = dropSurfaceOf(widget);
    // Found by its meta object, so that no other child of the surface (the row editor, say) is
    // taken for it.
    auto* existing = surface->findChild<DropTarget*>(QString(), Qt::FindDirectChildrenOnly);
    if (accept && !existing) {
        surface->installEventFilter(new DropTarget(surface, hWnd));
        surface->setAcceptDrops(true);
        widget->setAcceptDrops(true);
    } else if (!accept && existing) {
        delete existing; // also removes it as the surface's event filter
        surface->setAcceptDrops(false);
        widget->setAcceptDrops(false);
    }
}

extern "C" UINT DragQueryFileA(HDROP hDrop, UINT index, char* buffer, UINT bufferSize) {
    const std::vector<std::string>* files = DropHandles::files(hDrop);
    if (!files)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(files->size());
    if (index >= files->size())
        return 0;
    const std::string& path = (*files)[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (bufferSize == 0)
        return 0;
    const size_t copied = std::min<size_t>(path.size(), bufferSize - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

extern "C" void DragFinish(HDROP hDrop) {
    DropHandles::release(hDrop);
}

#pragma once

#include "WinTypes.h"

#include <QObject>

#include <string>
#include <vector>

class QWidget;

// Turns Qt's drops of local files on one widget into posted WM_DROPFILES messages. Drags that
// carry no local file (rows moved within a list) are left to the widget itself.
class DropTarget : public QObject {
    Q_OBJECT

public:
    DropTarget(QWidget* widget, HWND handle);

    // The local files a drop carries, as the file system spells their paths: each address of its
    // text/uri-list decoded by FileUri::toLocalPath, the exact bytes also where they are not
    // UTF-8. Anything that is not a local file (a web address, text) is left out, and counted
    // in notLocal when given.
    static std::vector<std::string> localFiles(const class QMimeData* mime,
                                               std::size_t* notLocal = nullptr);
    // Whether the drop carries a local file at all: the answer at the first one found.
    static bool carriesLocalFile(const class QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND handle_;
    bool dragCarriesFiles_ = false; // the answer for the drag under way, from its entry
};

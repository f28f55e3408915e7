#pragma once

#include "WinTypes.h"

#include <QObject>

#include <string>
#include <vector>

class QWidget;

// Turns Qt's drops of local files on one widget into posted WM_DROPFILES messages.
class DropTarget : public QObject {
public:
    DropTarget(QWidget* widget, HWND handle);

    // The local files a drop carries, as the file system spells their paths. Anything that is
    // not a local file (a web address, text) is left out.
    static std::vector<std::string> localFiles(const class QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND handle_;
};

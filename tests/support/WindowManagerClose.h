#pragma once

class QWidget;

// Asks a top-level window to close the way a window manager does for its close box or Alt+F4:
// a WM_DELETE_WINDOW message, which the application takes as the user's own close.
void closeAsTheUserDoes(QWidget* window);

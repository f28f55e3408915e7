#pragma once

#include "WinTypes.h"

class QObject;

// Hands out stable numeric window handles for Qt objects, so that code outside the GUI (the
// media engine's thread) can address a window without ever holding a pointer to it.
// A handle dies with its object; posting to a dead handle does nothing.
class WindowHandles {
public:
    // The object's handle, created on first request. GUI thread only.
    static HWND handleOf(QObject* object);

    // The object behind a live handle, or null. GUI thread only.
    static QObject* objectOf(HWND handle);

    // Posts the message to the object behind the handle. Any thread.
    static bool post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
};

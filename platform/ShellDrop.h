#pragma once

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Lets the window take files dropped from the file manager: each drop of local files arrives as
// a posted WM_DROPFILES whose wParam is an HDROP. FALSE withdraws the registration.
void DragAcceptFiles(HWND hWnd, BOOL accept);

// With index 0xFFFFFFFF: the number of files in the drop. Otherwise the length of the index-th
// path; with a buffer, also copies as much of the path as fits, NUL-terminated, and returns the
// number of bytes copied. Call with a null buffer first to learn the whole length.
UINT DragQueryFileA(HDROP hDrop, UINT index, char* buffer, UINT bufferSize);

// Releases the drop.
void DragFinish(HDROP hDrop);

#ifdef __cplusplus
}
#endif

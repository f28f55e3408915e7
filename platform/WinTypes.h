// The handful of types and message numbers the program and its engine speak in.
// Kept C-compatible so that the engine's C interface can use it too.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HWND__* HWND;   // an opaque window handle, see WindowHandles
typedef struct HDROP__* HDROP; // an opaque handle to one shell drop, see ShellDrop
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef int BOOL;

#define WM_DROPFILES 0x0233
#define WM_USER 0x0400
#define MM_MCINOTIFY 0x03B9

#define MCI_NOTIFY_SUCCESSFUL 1
#define MCI_NOTIFY_SUPERSEDED 2
#define MCI_NOTIFY_ABORTED 4
#define MCI_NOTIFY_FAILURE 8

// One posted message as the application hooks see it.
typedef struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
} MSG;

// Queues a message for the window; safe to call from any thread. Returns 0 when the window
// no longer exists.
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

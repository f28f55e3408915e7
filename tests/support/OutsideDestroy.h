#pragma once

class QWidget;

// Destroys a top-level window's native window from another X client, as `xdotool windowclose`
// does: a connection of its own sends XDestroyWindow and waits until the server has done it.
// The window's program hears of it only through the DestroyNotify that follows.
void destroyFromAnotherClient(QWidget* window);

#pragma once

class QWidget;

// Keeps a window where the person can reach it.
class ScreenFit {
public:
    // Moves the window, and shrinks it if it must, so that it lies wholly within the available
    // area of the screen it is mostly on (the primary screen when none).
    static void keepOnScreen(QWidget* window);
};

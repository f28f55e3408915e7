#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps a window where the person can reach it.
class ScreenFit {
public:
    // Moves the window, and shrinks it if it must, so that it lies wholly within the available
    // area of the screen it is mostly on (the primary screen when none).
    static void keepOnScreen(QWidget* window);

    // Moves a window not yet shown beside another one, so that it covers none of the other's
    // controls where the screen has room, and as few as it can where it has not. Its frame is
    // taken to be as thick as the other's.
    static void placeBeside(QWidget* window, const QWidget* other);

    // Where a frame of `size` goes in `area` beside the frame `other`: right of it, below it,
    // left of it or above it, the first that fits; otherwise the place in the area that
    // overlaps `other` least.
    static QPoint besidePlace(const QRect& other, const QSize& size, const QRect& area);

    // The space left between two windows placed side by side.
    static constexpr int gap = 8;
};

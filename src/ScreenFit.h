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
    // controls: at its size where the screen has room; made smaller, down to its minimum, where
    // it has not; with the other window moved to the screen's top edge where even that does not
    // fit; at its minimum, overlapping the other as little as it can, only where nothing else
    // helps. Its frame is taken to be as thick as the other's.
    static void placeBeside(QWidget* window, QWidget* other);

    struct Placement {
        QRect frame;    // the window's frame, at its place and size
        QPoint otherAt; // where the other window's frame goes (where it is, mostly)
    };
    // Where a frame of `size`, which may shrink to `smallest`, goes in `area` beside the frame
    // `other`, as placeBeside says: right of it, below it, left of it or above it.
    static Placement beside(const QRect& other, const QSize& size, const QSize& smallest,
                            const QRect& area);

    // The space left between two windows placed side by side.
    static constexpr int gap = 8;

private:
    // At its size: right of it, below it, left of it or above it, the first that fits;
    // otherwise the place in the area that overlaps `other` least.
    static QPoint besidePlace(const QRect& other, const QSize& size, const QRect& area);
};

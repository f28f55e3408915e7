#pragma once

#include <QObject>
#include <QSize>

class QWidget;
class QWindow;

// A window of one size only (the player window, a message box) stays that size, also when the
// compositor maximizes it. Qt's own title bar on Wayland (GNOME, Weston) offers to maximize every
// window, and the compositor then wants the window at its maximized size, or it ends the
// program: the window takes that size for as long as the compositor has it maximized, asks at
// once to be as it was, and is of its one size again when it is.
class FixedSize : public QObject {
public:
    // With the window's native window made (once it is shown, or its winId asked); once is
    // enough, more are let be.
    static void keep(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FixedSize(QWidget& window, QWindow& native);
    void letGrow();

    QWidget& window_;
    QWindow& native_;
    bool growing_ = false;
    QSize smallest_; // the limits the window had before it was let grow
    QSize largest_;
};

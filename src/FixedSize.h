#pragma once

#include <QObject>
#include <QSize>

class QWidget;
class QWindow;

// A window of one size only stays that size, also when the compositor maximizes it. Qt's own
// title bar on Wayland (GNOME, Weston) offers to maximize every window, and the compositor then
// wants the window at its maximized size, or it ends the program: the window takes that size
// for as long as the compositor has it maximized, asks at once to be as it was, and is of its
// one size again when it is.
class FixedSize : public QObject {
public:
    // With the window's native window made (once it is shown); once per window.
    static void keep(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FixedSize(QWidget& window, QWindow& native);
    void letGrow();

    QWidget& window_;
    QWindow& native_;
    const QSize size_;
    bool growing_ = false;
};

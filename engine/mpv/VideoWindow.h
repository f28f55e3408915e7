#pragma once

#include "OutsideDestroyWatch.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The window a video shows in: a top-level window of the player's own, titled with the file's
// name, that the user may close and switch to and from full screen (double-click or F; Esc
// leaves it). It draws the pictures it is given, each made for its size in pixels of the screen,
// with plain Qt painting: the same on X11 and Wayland, and nothing of a graphics driver. It only
// shows and reports; what closing means is the engine's business.
class VideoWindow : public QWidget {
public:
    struct Reports {
        // After the user closed the window (close box, Alt+F4, the compositor's close).
        std::function<void()> closedByUser;
        // Before the program closes it on its way out; the native window goes away after it.
        std::function<void()> closedByProgram;
        // Another X client destroyed its native window: it is gone for good. Runs inside Qt's
        // handling of the X event: it must only hand the news on (post an event).
        std::function<void()> lost;
        // The size its pictures are to have from now on, in pixels of the screen.
        std::function<void(QSize)> resized;
    };

    explicit VideoWindow(Reports reports);

    // Shows the picture of the file, in a window of the video's size when that is new.
    void showPicture(const QString& fileName, QSize videoSize);
    // Hides the window, out of full screen, and lets its picture go.
    void hidePicture();
    // Draws this picture from now on.
    void showFrame(QImage frame);
    // The window's size in pixels of the screen.
    QSize pixelSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fitTo(QSize videoSize);
    void setFullScreen(bool on);

    Reports reports_;
    OutsideDestroyWatch destroyWatch_;
    QImage frame_;
    QSize fittedTo_;
    QSize windowed_; // the size it had before full screen, to come back to
};

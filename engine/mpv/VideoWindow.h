#pragma once

#include <QWidget>

#include <functional>

// The window mpv draws a video into: a top-level window of the player's own, titled with the
// file's name, that the user may close and switch to and from full screen (double-click or F;
// Esc leaves it). It only shows and reports; what closing means is the engine's business.
//
// mpv's picture is a child window inside this one that takes neither keys nor the mouse, so
// both come here.
class VideoWindow : public QWidget {
public:
    // closedByUser runs after the user closed the window (close box, Alt+F4), closedByProgram
    // before the program closes it on its way out; the native window goes away after it.
    VideoWindow(std::function<void()> closedByUser, std::function<void()> closedByProgram);

    // The native window, for mpv's "wid" option. It lives as long as this object.
    qint64 target();
    // Shows the picture of the file, in a window of the video's size when that is new.
    void showPicture(const QString& fileName, QSize videoSize);
    // Hides the window, out of full screen.
    void hidePicture();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fitTo(QSize videoSize);
    void setFullScreen(bool on);

    std::function<void()> closedByUser_;
    std::function<void()> closedByProgram_;
    QSize fittedTo_;
};

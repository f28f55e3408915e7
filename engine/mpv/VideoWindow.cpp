#include "VideoWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

VideoWindow::VideoWindow(std::function<void()> closedByUser, std::function<void()> closedByProgram)
    : closedByUser_(std::move(closedByUser)), closedByProgram_(std::move(closedByProgram)) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_QuitOnClose, false);    // closing a video never ends the program
    setAttribute(Qt::WA_ShowWithoutActivating); // the keys stay where the user was typing
    setFocusPolicy(Qt::StrongFocus);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    resize(480, 360);
}

qint64 VideoWindow::target() {
    return static_cast<qint64>(winId());
}

void VideoWindow::showPicture(const QString& fileName, QSize videoSize) {
    setWindowTitle(fileName + QStringLiteral(" - Odtwarzacz"));
    // mpv tells the size a moment after the picture; a size the user gave keeps until it changes.
    if (!videoSize.isEmpty() && videoSize != fittedTo_ && !isFullScreen()) {
        fittedTo_ = videoSize;
        fitTo(videoSize);
    }
    show();
}

void VideoWindow::hidePicture() {
    setFullScreen(false);
    hide();
}

// The user's close (close box, Alt+F4) comes from the window manager. Qt would destroy the
// native window of a closed one, and mpv's picture inside it with it: it is only hidden, and the
// next video is drawn into the same window. The program closes every window on quitting: that
// one goes through, once mpv has let go of the window.
void VideoWindow::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        closedByProgram_();
        return;
    }
    event->ignore();
    hidePicture();
    closedByUser_();
}

void VideoWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier)
        setFullScreen(!isFullScreen());
    else if (event->key() == Qt::Key_Escape)
        setFullScreen(false);
    else
        QWidget::keyPressEvent(event);
}

void VideoWindow::mouseDoubleClickEvent(QMouseEvent*) {
    setFullScreen(!isFullScreen());
}

// The video's own size where the desktop has room for it, else as large as fits; a small one
// grows to a size a title fits over. In proportion either way.
void VideoWindow::fitTo(QSize videoSize) {
    constexpr int smallest = 320;
    QSize size = videoSize;
    if (size.width() < smallest)
        size = videoSize.scaled(smallest, smallest * 100, Qt::KeepAspectRatio);
    if (const QScreen* desktop = screen()) {
        const QSize room = desktop->availableGeometry().size() * 9 / 10;
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
    }
    resize(size);
}

void VideoWindow::setFullScreen(bool on) {
    if (on != isFullScreen())
        setWindowState(windowState() ^ Qt::WindowFullScreen);
}

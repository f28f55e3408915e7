#include "VideoWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

VideoWindow::VideoWindow(Reports reports)
    : reports_(std::move(reports)), destroyWatch_(*this, reports_.lost) {
    setAttribute(Qt::WA_QuitOnClose, false);    // closing a video never ends the program
    setAttribute(Qt::WA_ShowWithoutActivating); // the keys stay where the user was typing
    setAttribute(Qt::WA_OpaquePaintEvent);      // every pixel is painted anew
    setFocusPolicy(Qt::StrongFocus);
    resize(480, 360);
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
    const bool wasFullScreen = isFullScreen();
    setFullScreen(false);
    hide();
    // Hidden before the desktop answered, it would show the next video at the screen's size.
    if (wasFullScreen && !windowed_.isEmpty())
        resize(windowed_);
    frame_ = QImage(); // the next video starts black, not on this one's last picture
}

void VideoWindow::showFrame(QImage frame) {
    frame_ = std::move(frame);
    update();
}

QSize VideoWindow::pixelSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(width() * ratio)),
            static_cast<int>(std::lround(height() * ratio))};
}

// The picture was drawn for the window's size, so it is copied as it is; while the window is
// being resized, until a picture of the new size comes, the last one is stretched over it.
void VideoWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(QRectF(rect()), frame_);
}

void VideoWindow::resizeEvent(QResizeEvent*) {
    reports_.resized(pixelSize());
}

// The user's close (close box, Alt+F4) comes from the window manager or the compositor: the
// window is only hidden, and the next video is shown in it again. The program closes every
// window on quitting: that one goes through.
void VideoWindow::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        reports_.closedByProgram();
        return;
    }
    event->ignore();
    hidePicture();
    reports_.closedByUser();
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
    if (on == isFullScreen())
        return;
    if (on)
        windowed_ = size();
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

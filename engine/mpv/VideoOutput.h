#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct mpv_handle;
struct mpv_event;
class FrameRenderer;
class VideoWindow;

// The picture side of the engine: mpv's pictures drawn in memory by its software renderer
// (FrameRenderer) and shown in a window of the player's own (VideoWindow). One way for X11 and
// Wayland, and for any Qt platform that shows windows:
// - mpv never draws into a window, nor opens a connection to the display, so no window that ends
//   under it, however it ends (another X client may destroy it), can take mpv's threads along;
// - no OpenGL at all: nothing of a graphics driver (nor Mesa's software renderer, which brings
//   LLVM) is loaded, for videos either, and there is no driver to fail;
// - the scaling is mpv's quick software scaler, done for the window's size on a thread of its
//   own; plenty for the player's videos, and the price of the above for large ones.
// With no display at all (the offscreen platform of the tests): no window, and mpv's null
// output, so a video file still plays, unseen.
//
// Nothing of this is set up before it is needed: mpv's renderer, the window and its thread
// come with the first file that has moving pictures, when mpv has opened it and before it starts
// its video output (mpv waits at its on_preloaded hook meanwhile). A session of sound files
// never has any of them.
//
// The window is shown when mpv has a picture for the current file and it plays, and hidden when
// mpv has none (the file ended, or a sound file followed: cover art is never shown as video).
// Closing it is the user's Stop: it stays hidden until playback starts again or another video
// comes. A window destroyed from outside is the same Stop, after the picture has been taken
// from mpv; the next video gets a new window.
//
// Threads: made, configured, attached and detached on the GUI thread; onEvent and
// continueOnceReady run on the engine's event thread and only post to the GUI thread, where the
// window follows and the output is set up.
class VideoOutput : public QObject {
public:
    // closedByUser: GUI thread, the user closed the video window, or it was destroyed.
    explicit VideoOutput(std::function<void()> closedByUser);
    ~VideoOutput() override;

    // Sets mpv's options for the output; before mpv starts.
    void configure(mpv_handle* mpv);
    // Follows mpv's picture from now on; once mpv has started.
    void attach(mpv_handle* mpv);
    // Takes the picture from mpv and leaves mpv alone from now on; before mpv is destroyed.
    void detach();
    // Engine thread: one of mpv's events; those about the picture are taken up.
    void onEvent(const mpv_event& event);
    // Engine thread, at mpv's hook for a file just opened that has moving pictures. When the
    // output is still to be set up, that is done on the GUI thread, which then lets mpv go on
    // from the hook: true. False when the caller is to let mpv go on itself.
    bool continueOnceReady(uint64_t hookId);

private:
    // What mpv has to show, as its properties last said.
    struct Picture {
        bool configured = false;
        bool paused = true;
        QString fileName;
        QSize size;
    };

    void setUp();
    void makeWindow();
    void tearDown();
    void showNewestFrame();
    void follow(const Picture& now);
    void stopRendering();
    void onWindowLost();
    void restartOutput();
    static void onConnectionBroken();

    std::function<void()> closedByUser_;
    bool showsWindows_ = false;               // a display to show windows on
    std::atomic<bool> ready_{false};          // renderer and window there: read by the engine
    std::unique_ptr<FrameRenderer> renderer_; // GUI thread
    std::unique_ptr<VideoWindow> window_;     // GUI thread
    mpv_handle* mpv_ = nullptr;               // GUI thread
    Picture seen_;                            // engine thread
    Picture shown_;                           // GUI thread
    bool closed_ = false; // GUI thread: closed by the user since playback last started
};

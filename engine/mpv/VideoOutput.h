#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;
class VideoWindow;

// The picture side of the engine: which of mpv's video outputs draws, and the window it draws in.
//
// The output is chosen once, before mpv starts, so that none of them can fail in a way that
// takes the program along:
// - On an X11 desktop where OpenGL really works through EGL (OpenGlProbe), mpv's OpenGL output
//   on EGL, alone: a list such as "gpu,x11" lets a failed OpenGL start fall back to the next
//   output, and on Mesa that left mpv's later X connections broken, on the second file already.
//   A software renderer counts as working OpenGL (mpv alone would refuse it, and fall back).
// - Without OpenGL, mpv's plain X11 output: shared-memory images, no driver, no extension beyond
//   the core protocol, so it works wherever X does. XVideo is faster but often missing (virtual
//   machines, Xvfb) or wrong in ways mpv cannot see (a black overlay under a compositor), and
//   every output tried and dropped is one more connection opened and closed per file.
// - No display at all (the offscreen platform of the tests, a Wayland session): no window, and
//   mpv's null output, so a video file still plays, unseen.
// Whatever the output, an X connection of mpv that breaks no longer ends the program
// (XConnectionGuard): the engine starts a fresh plain X11 output instead, and the sound goes on.
//
// The window is shown when mpv has a picture for the current file and it plays, and hidden when
// mpv has none (the file ended, or a sound file followed: cover art is never shown as video).
// Closing it is the user's Stop: it stays hidden until playback starts again or another video
// comes.
//
// Threads: made, configured, attached and detached on the GUI thread; onEvent runs on the
// engine's event thread and only posts what it saw to the GUI thread, where the window follows.
class VideoOutput : public QObject {
public:
    // closedByUser: GUI thread, the user closed the video window.
    explicit VideoOutput(std::function<void()> closedByUser);
    ~VideoOutput() override;

    // Sets mpv's options for the output; before mpv starts.
    void configure(mpv_handle* mpv);
    // Follows mpv's picture from now on; once mpv has started.
    void attach(mpv_handle* mpv);
    // Leaves mpv alone from now on; before mpv is destroyed.
    void detach();
    // Engine thread: one of mpv's events; those about the picture are taken up.
    void onEvent(const mpv_event& event);

private:
    using Options = std::vector<std::pair<std::string, std::string>>;

    // What mpv has to show, as its properties last said.
    struct Picture {
        bool configured = false;
        bool paused = true;
        QString fileName;
        QSize size;
    };

    Options choose();
    void follow(const Picture& now);
    void dropOutput();
    void restartOutput();
    static void onConnectionBroken();

    std::function<void()> closedByUser_;
    std::unique_ptr<VideoWindow> window_;
    mpv_handle* mpv_ = nullptr; // GUI thread
    Picture seen_;              // engine thread
    Picture shown_;             // GUI thread
    bool closed_ = false;       // GUI thread: closed by the user since playback last started
};

#pragma once

#include "PixelBuffers.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

// Draws mpv's pictures into images in memory, on a thread of its own, with mpv's software
// renderer: the decoded frame scaled to the size asked for and turned into RGB, nothing of a
// graphics driver on the way. The window that shows them is the program's, and mpv never knows
// of it: whatever becomes of that window, mpv cannot draw into one that is gone.
//
// Threads: made and destroyed on the GUI thread. mpv says from its own threads that a new frame
// is due; this thread then renders it (mpv holds the call until the frame's time comes) and
// keeps the newest image for the GUI thread to take, telling it only when the slot was empty,
// so that a GUI thread that falls behind takes one image, the newest, not a queue of them.
class FrameRenderer {
public:
    // A renderer for the mpv core, or none when mpv refuses one (or has one already).
    // frameWaiting runs on the render thread when an image waits where there was none; it must
    // only hand the news on (post an event).
    static std::unique_ptr<FrameRenderer> start(mpv_handle* mpv,
                                                std::function<void()> frameWaiting);
    // Stops rendering, then gives the renderer back to mpv, which drops its picture (the file
    // plays on without one) and sends no more frames here. Returns once mpv has done so.
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // The size of the images from now on, in pixels of the screen; the current picture is
    // drawn again at that size. Any thread.
    void setTargetSize(QSize pixels);
    // The newest image, once; nothing when none was drawn since the last take. Any thread.
    std::optional<QImage> takeFrame();

private:
    FrameRenderer(mpv_render_context* context, std::function<void()> frameWaiting);
    static void onUpdate(void* renderer);
    void run();
    QImage render(QSize size);
    void deliver(QImage image);

    mpv_render_context* context_;
    std::function<void()> frameWaiting_;
    std::shared_ptr<PixelBuffers> buffers_ = PixelBuffers::make();

    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool updateWanted_ = false; // mpv has something new
    bool redrawWanted_ = false; // the size changed
    QSize size_;
    std::optional<QImage> waiting_;
    std::thread thread_;
};

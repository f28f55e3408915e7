#include "VideoOutput.h"

#include "FrameRenderer.h"
#include "VideoWindow.h"
#include "XConnectionGuard.h"

#include <mpv/client.h>

#include <QGuiApplication>
#include <QLoggingCategory>

#include <mutex>
#include <string_view>

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="odtwarzacz.video.debug=true"): the tests ask which
// output was chosen and when it was set up.
Q_LOGGING_CATEGORY(videoLog, "odtwarzacz.video", QtInfoMsg)

// Tells the engine's own observations of mpv's properties from any others.
constexpr uint64_t pictureObserver = 0x70696374;

// mpv's output for the program's own renderer (FrameRenderer), and the one for no display.
constexpr const char* ownRenderer = "libmpv";
constexpr const char* noPicture = "null";

// The output told of a broken X connection. Taken under the lock by the thread that met the
// error, so the output cannot go away while the news is being posted to it.
std::mutex liveLock;
VideoOutput* live = nullptr;
std::atomic<bool> restartPosted{false};

// Qt's platforms that show no window anywhere: the tests' stand-in, and the one for none.
bool canShowWindows() {
    if (!qGuiApp)
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void* applicationDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool flag(const mpv_event_property& property) {
    return property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data) != 0;
}

int whole(const mpv_event_property& property) {
    return property.format == MPV_FORMAT_INT64
               ? static_cast<int>(*static_cast<int64_t*>(property.data))
               : 0;
}

QString text(const mpv_event_property& property) {
    return property.format == MPV_FORMAT_STRING
               ? QString::fromUtf8(*static_cast<char**>(property.data))
               : QString();
}

} // namespace

VideoOutput::VideoOutput(std::function<void()> closedByUser)
    : closedByUser_(std::move(closedByUser)) {}

VideoOutput::~VideoOutput() {
    detach();
    // An engine ended after the application object is gone has no window left to destroy: the
    // display connection went with the application.
    if (!QCoreApplication::instance())
        static_cast<void>(window_.release());
}

void VideoOutput::configure(mpv_handle* mpv) {
    showsWindows_ = canShowWindows();
    const char* output = showsWindows_ ? ownRenderer : noPicture;
    qCDebug(videoLog, "video output: %s", output);
    mpv_set_option_string(mpv, "vo", output);
    // Cover art inside a sound file is no video: it never opens the window.
    mpv_set_option_string(mpv, "audio-display", "no");
    // Quick scaling for the software renderer.
    mpv_set_option_string(mpv, "profile", "sw-fast");
}

void VideoOutput::attach(mpv_handle* mpv) {
    mpv_ = mpv;
    // mpv quits, for good, when a window of its own goes away, unless told otherwise.
    const char* keepRunning[] = {"keybind", "CLOSE_WIN", "ignore", nullptr};
    mpv_command(mpv, keepRunning);
    if (!showsWindows_)
        return;
    mpv_observe_property(mpv, pictureObserver, "vo-configured", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, pictureObserver, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, pictureObserver, "filename", MPV_FORMAT_STRING);
    mpv_observe_property(mpv, pictureObserver, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mpv, pictureObserver, "dheight", MPV_FORMAT_INT64);
    std::lock_guard lock(liveLock);
    live = this;
}

void VideoOutput::detach() {
    {
        std::lock_guard lock(liveLock);
        if (live == this)
            live = nullptr;
    }
    stopRendering();
    mpv_ = nullptr;
}

bool VideoOutput::continueOnceReady(uint64_t hookId) {
    if (!showsWindows_ || ready_)
        return false;
    QMetaObject::invokeMethod(
        this,
        [this, hookId] {
            setUp();
            if (mpv_)
                mpv_hook_continue(mpv_, hookId);
        },
        Qt::QueuedConnection);
    return true;
}

// mpv waits at its hook meanwhile, and starts its video output on this renderer afterwards.
void VideoOutput::setUp() {
    if (ready_ || !mpv_)
        return;
    renderer_ = FrameRenderer::start(mpv_, [this] {
        QMetaObject::invokeMethod(
            this, [this] { showNewestFrame(); }, Qt::QueuedConnection);
    });
    if (!renderer_) {
        qCWarning(videoLog, "mpv gave no renderer: videos play without their pictures");
        return;
    }
    if (!window_)
        makeWindow();
    renderer_->setTargetSize(window_->pixelSize());
    if (void* display = applicationDisplay())
        XConnectionGuard::install(display, onConnectionBroken);
    ready_ = true;
    qCDebug(videoLog, "video output set up");
}

void VideoOutput::makeWindow() {
    VideoWindow::Reports reports;
    reports.closedByUser = [this] {
        closed_ = true;
        closedByUser_();
    };
    reports.closedByProgram = [this] { stopRendering(); };
    reports.lost = [this] {
        QMetaObject::invokeMethod(
            this, [this] { onWindowLost(); }, Qt::QueuedConnection);
    };
    reports.resized = [this](QSize pixels) {
        if (renderer_)
            renderer_->setTargetSize(pixels);
    };
    window_ = std::make_unique<VideoWindow>(std::move(reports));
}

void VideoOutput::showNewestFrame() {
    if (!renderer_ || !window_)
        return;
    if (std::optional<QImage> frame = renderer_->takeFrame())
        window_->showFrame(std::move(*frame));
}

// mpv drops its picture once the renderer is given back; the file plays on without one.
void VideoOutput::stopRendering() {
    ready_ = false;
    renderer_.reset();
}

void VideoOutput::tearDown() {
    stopRendering();
    window_.reset();
}

void VideoOutput::onEvent(const mpv_event& event) {
    if (!showsWindows_ || event.event_id != MPV_EVENT_PROPERTY_CHANGE ||
        event.reply_userdata != pictureObserver)
        return;
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    const std::string_view name = property.name;
    if (name == "vo-configured")
        seen_.configured = flag(property);
    else if (name == "pause")
        seen_.paused = flag(property);
    else if (name == "filename")
        seen_.fileName = text(property);
    else if (name == "dwidth")
        seen_.size.setWidth(whole(property));
    else if (name == "dheight")
        seen_.size.setHeight(whole(property));
    QMetaObject::invokeMethod(
        this, [this, now = seen_] { follow(now); }, Qt::QueuedConnection);
}

void VideoOutput::follow(const Picture& now) {
    const bool started = (shown_.paused && !now.paused) || now.fileName != shown_.fileName ||
                         (now.configured && !shown_.configured);
    shown_ = now;
    if (started)
        closed_ = false;
    if (!window_)
        return;
    // A video opened but not played yet shows nothing new: it is shown once it plays.
    if (!now.configured)
        window_->hidePicture();
    else if (!closed_ && ready_ && (!now.paused || window_->isVisible()))
        window_->showPicture(now.fileName, now.size);
}

// The window's native window is gone: nothing may be drawn for it any more, and what played in
// it stops, as when the user closes it. The next video is shown in a new window.
void VideoOutput::onWindowLost() {
    qCWarning(videoLog, "the video window was destroyed from outside; the next video gets a new "
                        "one");
    tearDown();
    closed_ = true;
    closedByUser_();
}

// mpv drops the broken output and starts the chosen one at once, on the file that is playing.
void VideoOutput::restartOutput() {
    restartPosted = false;
    if (!mpv_)
        return;
    qCWarning(videoLog, "an X connection of the video output broke; starting the video output "
                        "anew");
    mpv_set_property_string(mpv_, "vo", showsWindows_ ? ownRenderer : noPicture);
}

void VideoOutput::onConnectionBroken() {
    std::lock_guard lock(liveLock);
    if (live && !restartPosted.exchange(true))
        QMetaObject::invokeMethod(
            live, [output = live] { output->restartOutput(); }, Qt::QueuedConnection);
}

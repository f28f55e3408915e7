#include "VideoOutput.h"

#include "OpenGlProbe.h"
#include "VideoWindow.h"
#include "XConnectionGuard.h"

#include <mpv/client.h>

#include <QGuiApplication>
#include <QLoggingCategory>

#include <atomic>
#include <mutex>
#include <string_view>

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="odtwarzacz.video.debug=true"): the tests ask which
// output was chosen.
Q_LOGGING_CATEGORY(videoLog, "odtwarzacz.video", QtInfoMsg)

// Tells the engine's own observations of mpv's properties from any others.
constexpr uint64_t pictureObserver = 0x70696374;

// The output that works wherever X does; also the one started after an X connection broke.
constexpr const char* plainX11 = "x11";

// The output told of a broken X connection. Taken under the lock by the thread that met the
// error, so the output cannot go away while the news is being posted to it.
std::mutex liveLock;
VideoOutput* live = nullptr;
std::atomic<bool> restartPosted{false};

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
    for (const auto& [name, value] : choose()) {
        if (name == "vo")
            qCDebug(videoLog, "video output: %s", value.c_str());
        mpv_set_option_string(mpv, name.c_str(), value.c_str());
    }
}

VideoOutput::Options VideoOutput::choose() {
    // Cover art inside a sound file is no video: it never opens the window.
    Options options{{"audio-display", "no"}};
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) {
        options.emplace_back("vo", "null");
        return options;
    }
    window_ = std::make_unique<VideoWindow>(
        [this] {
            closed_ = true;
            closedByUser_();
        },
        [this] { dropOutput(); });
    options.insert(options.end(), {
                                      {"wid", std::to_string(window_->target())},
                                      // Keys and clicks go past mpv's picture to the window.
                                      {"input-cursor", "no"},
                                      {"cursor-autohide", "no"},
                                      // Quick scaling for the X11 output; OpenGL ignores it.
                                      {"profile", "sw-fast"},
                                  });
    void* display = applicationDisplay();
    if (OpenGlProbe::works(display))
        options.insert(
            options.end(),
            {{"vo", "gpu"}, {"gpu-api", "opengl"}, {"gpu-context", "x11egl"}, {"gpu-sw", "yes"}});
    else
        options.emplace_back("vo", plainX11);
    if (display)
        XConnectionGuard::install(display, onConnectionBroken);
    return options;
}

void VideoOutput::attach(mpv_handle* mpv) {
    mpv_ = mpv;
    if (!window_)
        return;
    // mpv quits, for good, when its picture's window goes away, unless told otherwise.
    const char* keepRunning[] = {"keybind", "CLOSE_WIN", "ignore", nullptr};
    mpv_command(mpv, keepRunning);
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
    mpv_ = nullptr;
}

void VideoOutput::onEvent(const mpv_event& event) {
    if (!window_ || event.event_id != MPV_EVENT_PROPERTY_CHANGE ||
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
    // A video opened but not played yet shows nothing new: it is shown once it plays.
    if (!now.configured)
        window_->hidePicture();
    else if (!closed_ && (!now.paused || window_->isVisible()))
        window_->showPicture(now.fileName, now.size);
}

// mpv's picture goes before its window: an output whose window vanished under it meets X errors
// when it is taken down. Returns once mpv has dropped it.
void VideoOutput::dropOutput() {
    if (mpv_)
        mpv_set_property_string(mpv_, "vo", "null");
}

// mpv drops the broken output and starts the new one at once, on the file that is playing.
void VideoOutput::restartOutput() {
    restartPosted = false;
    if (!mpv_)
        return;
    qCWarning(videoLog, "an X connection of the video output broke; starting the X11 output");
    mpv_set_property_string(mpv_, "vo", plainX11);
}

void VideoOutput::onConnectionBroken() {
    std::lock_guard lock(liveLock);
    if (live && !restartPosted.exchange(true))
        QMetaObject::invokeMethod(
            live, [output = live] { output->restartOutput(); }, Qt::QueuedConnection);
}

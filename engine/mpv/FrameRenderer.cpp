#include "FrameRenderer.h"

#include <mpv/render.h>

#include <pthread.h>

#include <utility>

namespace {

// QImage::Format_RGB32 as its bytes lie in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
char pixelFormat[] = "bgr0";
#else
char pixelFormat[] = "0rgb";
#endif

// mpv leaves the fourth byte of each pixel as it likes (zero, mostly), where Qt's RGB32 wants 255:
// painted into a buffer with an alpha channel (Wayland's), such pixels came out white.
void makeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixel[x] |= 0xff000000u;
    }
}

} // namespace

std::unique_ptr<FrameRenderer> FrameRenderer::start(mpv_handle* mpv,
                                                    std::function<void()> frameWaiting) {
    char software[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, software},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* context = nullptr;
    if (!mpv || mpv_render_context_create(&context, mpv, parameters) < 0)
        return nullptr;
    return std::unique_ptr<FrameRenderer>(new FrameRenderer(context, std::move(frameWaiting)));
}

FrameRenderer::FrameRenderer(mpv_render_context* context, std::function<void()> frameWaiting)
    : context_(context), frameWaiting_(std::move(frameWaiting)) {
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "video-render");
    mpv_render_context_set_update_callback(context_, onUpdate, this);
}

FrameRenderer::~FrameRenderer() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join(); // a render under way ends by the time of its frame
    mpv_render_context_free(context_);
}

void FrameRenderer::setTargetSize(QSize pixels) {
    {
        std::lock_guard lock(lock_);
        if (pixels == size_)
            return;
        size_ = pixels;
        redrawWanted_ = true;
    }
    wake_.notify_one();
}

std::optional<QImage> FrameRenderer::takeFrame() {
    std::lock_guard lock(lock_);
    return std::exchange(waiting_, std::nullopt);
}

// On one of mpv's threads, which may call no mpv function from here.
void FrameRenderer::onUpdate(void* renderer) {
    auto* self = static_cast<FrameRenderer*>(renderer);
    {
        std::lock_guard lock(self->lock_);
        self->updateWanted_ = true;
    }
    self->wake_.notify_one();
}

void FrameRenderer::run() {
    std::unique_lock lock(lock_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || updateWanted_ || redrawWanted_; });
        if (stopping_)
            return;
        const bool update = std::exchange(updateWanted_, false);
        bool draw = std::exchange(redrawWanted_, false);
        const QSize size = size_;
        lock.unlock();
        // mpv is to be asked after every update callback; it says whether a frame is due.
        if (update && (mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME))
            draw = true;
        if (draw && !size.isEmpty())
            deliver(render(size));
        lock.lock();
    }
}

QImage FrameRenderer::render(QSize size) {
    QImage image = buffers_->image(size);
    if (image.isNull())
        return {};
    int dimensions[2] = {size.width(), size.height()};
    std::size_t stride = static_cast<std::size_t>(image.bytesPerLine());
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                     {MPV_RENDER_PARAM_SW_FORMAT, pixelFormat},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(context_, parameters) < 0)
        return {};
    makeOpaque(image);
    return image;
}

void FrameRenderer::deliver(QImage image) {
    if (image.isNull())
        return;
    bool wasEmpty = false;
    {
        std::lock_guard lock(lock_);
        wasEmpty = !waiting_;
        waiting_ = std::move(image);
    }
    if (wasEmpty)
        frameWaiting_();
}

#include "FrameRenderer.h"

#include <mpv/render.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <utility>

namespace {

// Each image the GUI thread shows, one waiting for it and one being drawn.
constexpr std::size_t imagesKept = 3;

// mpv's software renderer is quickest on rows that start at multiples of 64 bytes.
constexpr qsizetype rowAlignment = 64;

// QImage::Format_RGB32 as its bytes lie in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
char pixelFormat[] = "bgr0";
#else
char pixelFormat[] = "0rgb";
#endif

QImage alignedImage(QSize size) {
    const qsizetype stride = (size.width() * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
    void* pixels = std::aligned_alloc(rowAlignment, static_cast<std::size_t>(stride) *
                                                        static_cast<std::size_t>(size.height()));
    if (!pixels)
        return {};
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), stride,
                  QImage::Format_RGB32, std::free, pixels);
}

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
    QImage* target = freeImage(size);
    if (!target)
        return {};
    int dimensions[2] = {size.width(), size.height()};
    std::size_t stride = static_cast<std::size_t>(target->bytesPerLine());
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                     {MPV_RENDER_PARAM_SW_FORMAT, pixelFormat},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, target->bits()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(context_, parameters) < 0)
        return {};
    makeOpaque(*target);
    return *target; // shared from here on, so not drawn over until given back
}

// An image of the size that neither the GUI thread nor the waiting slot holds, so that it can be
// drawn over in place; a new one when there is none. Null when there is no memory for one.
QImage* FrameRenderer::freeImage(QSize size) {
    std::erase_if(images_, [size](const QImage& image) { return image.size() != size; });
    for (QImage& image : images_) {
        if (image.isDetached()) {
            // The GUI thread's last reads of its pixels come before its letting go of it.
            std::atomic_thread_fence(std::memory_order_acquire);
            return &image;
        }
    }
    QImage image = alignedImage(size);
    if (image.isNull())
        return nullptr;
    if (images_.size() >= imagesKept)
        images_.erase(images_.begin());
    images_.push_back(std::move(image));
    return &images_.back();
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

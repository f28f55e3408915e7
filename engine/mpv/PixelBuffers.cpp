/*
 * Lends pixel memory to QImages and takes it back through their cleanup function. Each image
 * carries a loan record naming its pool, memory and size, which decides on return whether the
 * memory is kept or freed. The lock guards the spare list and its size, since images may be
 * released on other threads.
 */
#include "PixelBuffers.h"

#include <cstdlib>

namespace {

constexpr qsizetype rowAlignment = 64;

// The image shown, one waiting to be and one being drawn: more are never in use at once.
constexpr std::size_t spareKept = 3;

qsizetype strideFor(QSize size) {
    // Rounds up to whole 64-byte steps: a width of 100 needs 400 bytes and gets 448. The total is
    // then a multiple of the alignment too, as aligned_alloc requires.
    return (size.width() * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
}

std::size_t bytesFor(QSize size) {
    return static_cast<std::size_t>(strideFor(size)) * static_cast<std::size_t>(size.height());
}

} // namespace

struct PixelBuffers::Loan {
    std::shared_ptr<PixelBuffers> pool;
    void* pixels;
    QSize size;
};

std::shared_ptr<PixelBuffers> PixelBuffers::make() {
    return std::shared_ptr<PixelBuffers>(new PixelBuffers);
}

PixelBuffers::~PixelBuffers() {
    for (void* pixels : spare_)
        std::free(pixels);
}

QImage PixelBuffers::image(QSize size) {
    void* pixels = take(size);
    if (!pixels)
        return {};
    auto* loan = new Loan{shared_from_this(), pixels, size};
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), strideFor(size),
                  QImage::Format_RGB32, giveBack, loan);
}

void* PixelBuffers::take(QSize size) {
    {
        std::lock_guard lock(lock_);
        // Spares all have the size last asked for; a new size frees them.
        if (size != size_) {
            for (void* pixels : spare_)
                std::free(pixels);
            spare_.clear();
            size_ = size;
        } else if (!spare_.empty()) {
            void* pixels = spare_.back();
            spare_.pop_back();
            return pixels;
        }
    }
    return std::aligned_alloc(rowAlignment, bytesFor(size));
}

// QImage's cleanup, on the thread that let go of the image last.
void PixelBuffers::giveBack(void* loan) {
    auto* returned = static_cast<Loan*>(loan);
    PixelBuffers& pool = *returned->pool;
    {
        std::lock_guard lock(pool.lock_);
        // Memory of an outdated size, or beyond three spares, is freed below instead.
        if (returned->size == pool.size_ && pool.spare_.size() < spareKept) {
            pool.spare_.push_back(returned->pixels);
            returned->pixels = nullptr;
        }
    }
    std::free(returned->pixels);
    // This may drop the last reference to the pool, so it must follow the unlocking.
    delete returned;
}

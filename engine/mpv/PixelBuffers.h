#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <vector>

// Pixel memory for the video's images, used again and again: an image's memory comes back here
// when the last of its holders lets go of it (the GUI thread, once it shows a newer picture), on
// whichever thread that is, and the next image of that size is drawn into it, with no page of it
// faulted in anew. Rows start at multiples of 64 bytes, where mpv's software renderer is quickest.
// The images hold the pool with them, so they may outlive whoever made them.
class PixelBuffers : public std::enable_shared_from_this<PixelBuffers> {
public:
    static std::shared_ptr<PixelBuffers> make();
    ~PixelBuffers();
    PixelBuffers(const PixelBuffers&) = delete;
    PixelBuffers& operator=(const PixelBuffers&) = delete;

    // An RGB32 image of the size, held by nobody else; null when there is no memory for it.
    // Any thread.
    QImage image(QSize size);

private:
    struct Loan;

    PixelBuffers() = default;
    static void giveBack(void* loan);
    void* take(QSize size);

    std::mutex lock_;
    QSize size_;               // the size of the spare memory
    std::vector<void*> spare_; // memory no image holds
};

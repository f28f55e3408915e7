#include "ByteWindow.h"

#include <algorithm>
#include <utility>

ByteWindow::ByteWindow(Reader read) : read_(std::move(read)), buffer_(chunk) {}

const unsigned char* ByteWindow::at(std::uint64_t offset, std::size_t wanted,
                                    std::size_t& available) {
    wanted = std::min(wanted, chunk);
    const bool inside = offset >= start_ && offset - start_ <= filled_;
    // Short of bytes at hand is only a reason to read again while the file went on after them.
    if (!inside || (filled_ - (offset - start_) < wanted && filled_ == chunk)) {
        start_ = offset;
        filled_ = read_(offset, buffer_.data(), chunk);
    }
    available = filled_ - static_cast<std::size_t>(offset - start_);
    return buffer_.data() + (offset - start_);
}

#include "Id3v2Frames.h"

#include <cstring>

namespace {

constexpr std::size_t headerBytes = 10;

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Four bytes of seven bits each, as ID3v2 writes sizes that must never look like a frame sync.
std::uint32_t syncSafe(const unsigned char* bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 7 | (bytes[i] & 0x7F);
    return value;
}

// The bytes of one tag in the order its frames read them. A tag unsynchronised as a whole
// (versions 2 and 3) stores a zero after every 0xFF that the reader drops; such a tag is read
// byte by byte, any other one skips over what its frames hold.
class TagBytes {
public:
    TagBytes(ByteWindow& window, std::uint64_t start, std::uint64_t end, bool unsynchronised)
        : window_(window), at_(start), end_(end), unsynchronised_(unsynchronised) {}

    bool take(unsigned char* into, std::size_t count) {
        if (!unsynchronised_) {
            if (end_ - at_ < count)
                return false;
            std::size_t available = 0;
            const unsigned char* bytes = window_.at(at_, count, available);
            if (available < count)
                return false;
            std::memcpy(into, bytes, count);
            at_ += count;
            return true;
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!next(into[i]))
                return false;
        return true;
    }

    // Where the next byte is in the file; only while the bytes are stored as they read.
    std::uint64_t position() const { return at_; }
    bool unsynchronised() const { return unsynchronised_; }

    bool skip(std::uint64_t count) {
        if (!unsynchronised_) {
            if (end_ - at_ < count)
                return false;
            at_ += count;
            return true;
        }
        unsigned char ignored = 0;
        for (std::uint64_t i = 0; i < count; ++i)
            if (!next(ignored))
                return false;
        return true;
    }

private:
    bool next(unsigned char& byte) {
        if (!raw(byte))
            return false;
        if (byte == 0xFF) {
            unsigned char following = 0;
            std::uint64_t after = at_;
            if (raw(following) && following != 0)
                at_ = after; // not a stuffed zero: it is read next
        }
        return true;
    }

    bool raw(unsigned char& byte) {
        if (at_ >= end_)
            return false;
        std::size_t available = 0;
        const unsigned char* bytes = window_.at(at_, 1, available);
        if (available == 0)
            return false;
        byte = *bytes;
        ++at_;
        return true;
    }

    ByteWindow& window_;
    std::uint64_t at_;
    std::uint64_t end_;
    bool unsynchronised_;
};

bool isPicture(const unsigned char* id, int version) {
    return version == 2 ? std::memcmp(id, "PIC", 3) == 0 : std::memcmp(id, "APIC", 4) == 0;
}

// Counts the frames of one tag onto the walk, stopping past the limit.
void walkFrames(TagBytes& bytes, int version, std::uint64_t largePicture, Id3v2Frames::Walk& walk) {
    const std::size_t frameHeader = version == 2 ? 6 : 10;
    const std::size_t idBytes = version == 2 ? 3 : 4;
    unsigned char header[10];
    for (;;) {
        const std::uint64_t at = bytes.position();
        if (walk.frames > Id3v2Frames::mostFrames || !bytes.take(header, frameHeader))
            return;
        if (header[0] == 0)
            return; // padding
        const std::uint32_t size = version == 2   ? bigEndian(header + idBytes, 3)
                                   : version == 3 ? bigEndian(header + idBytes, 4)
                                                  : syncSafe(header + idBytes);
        ++walk.frames;
        if (!bytes.unsynchronised() && size > largePicture && isPicture(header, version))
            walk.largePictures.push_back(at);
        if (!bytes.skip(size))
            return;
    }
}

} // namespace

Id3v2Frames::Walk Id3v2Frames::walk(const ByteWindow::Reader& read, std::uint64_t largePicture) {
    Walk walk;
    // Most files start with no tag: told from ten bytes, without a window's chunk.
    unsigned char first[headerBytes];
    if (read(0, first, headerBytes) < headerBytes || std::memcmp(first, "ID3", 3) != 0)
        return walk;
    ByteWindow window(read);
    std::uint64_t offset = 0;
    int& frames = walk.frames;
    // libavformat reads tag after tag for as long as one follows the last.
    while (frames <= mostFrames) {
        std::size_t available = 0;
        const unsigned char* header = window.at(offset, headerBytes, available);
        if (available < headerBytes || std::memcmp(header, "ID3", 3) != 0)
            break;
        const int version = header[3];
        const unsigned flags = header[5];
        if (version < 2 || version > 4 || (header[6] | header[7] | header[8] | header[9]) & 0x80)
            break;
        const std::uint64_t size = syncSafe(header + 6);
        const std::uint64_t start = offset + headerBytes;
        const std::uint64_t end = start + size;
        const bool footer = version == 4 && (flags & 0x10);
        ++frames; // an empty tag costs a little too, and a chain of them must end
        TagBytes bytes(window, start, end, version < 4 && (flags & 0x80));
        bool framesFollow = true;
        if (version >= 3 && (flags & 0x40)) {
            // The extended header: its size excludes its own four bytes in version 3 only.
            unsigned char sizeBytes[4];
            framesFollow = bytes.take(sizeBytes, 4);
            const std::uint64_t extended =
                version == 3 ? bigEndian(sizeBytes, 4) : syncSafe(sizeBytes);
            framesFollow = framesFollow && (version == 3 || extended >= 4) &&
                           bytes.skip(version == 3 ? extended : extended - 4);
        }
        if (framesFollow)
            walkFrames(bytes, version, largePicture, walk);
        offset = end + (footer ? headerBytes : 0);
    }
    return walk;
}

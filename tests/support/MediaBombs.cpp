/*
 * Assembles media files byte by byte in strings: ID3v2 tags, PNG pictures, and the fixtures with
 * such a picture put in. The small helpers write integers, frames and chunks in each format's
 * layout, and the public functions nest them from the inside out, because every enclosing header
 * needs the finished size of what it holds.
 */
#include "MediaBombs.h"

#include "DamagedMedia.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

void putBig(std::string& bytes, std::uint32_t value, int width = 4) {
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// Seven bits to a byte, the top bit clear, so 28 bits in all: 300 is 2 * 128 + 44 and becomes 00
// 00 02 2C. Higher bits are dropped.
void putSyncSafe(std::string& bytes, std::uint32_t value) {
    for (int i = 3; i >= 0; --i)
        bytes.push_back(static_cast<char>(value >> (7 * i) & 0x7F));
}

std::string id3v2Header(int version, std::uint32_t size, unsigned flags) {
    std::string header = "ID3";
    header.push_back(static_cast<char>(version));
    header.push_back('\0');
    header.push_back(static_cast<char>(flags));
    putSyncSafe(header, size);
    return header;
}

// A frame of the version: its identifier (three letters in version 2) and what it holds.
std::string id3v2Frame(int version, const std::string& id, const std::string& body) {
    std::string frame = version == 2 ? id.substr(0, 3) : id;
    const auto size = static_cast<std::uint32_t>(body.size());
    // The size field differs by version: three plain bytes in 2, four plain bytes in 3, four
    // sync-safe bytes in 4. It counts the body alone, without the frame's header.
    if (version == 2)
        putBig(frame, size, 3);
    else if (version == 3)
        putBig(frame, size);
    else
        putSyncSafe(frame, size);
    if (version > 2)
        frame.append(2, '\0'); // flags
    return frame + body;
}

// Every 0xFF followed by a zero, as an unsynchronised tag stores it.
std::string unsynchronise(const std::string& bytes) {
    std::string stored;
    for (const char byte : bytes) {
        stored.push_back(byte);
        if (static_cast<unsigned char>(byte) == 0xFF)
            stored.push_back('\0');
    }
    return stored;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBig(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += type + data;
    // The checksum runs over the type and the data but not the length, so it is carried on from
    // one to the other. The type must have four letters.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    putBig(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

// An RGBA PNG of blank rows, compressed a row at a time: never the whole picture in memory.
std::string png(int side) {
    std::string header;
    putBig(header, static_cast<std::uint32_t>(side));
    putBig(header, static_cast<std::uint32_t>(side));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no interlace

    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib");
    std::vector<unsigned char> row(1 + static_cast<std::size_t>(side) * 4, 0); // filter 0
    std::vector<unsigned char> out(64 * 1024);
    std::string compressed;
    // One turn more than there are rows: the extra one feeds no input and asks deflate to finish.
    // A side of 16 gives 16 rows of 65 bytes, then the finishing turn.
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
           pngChunk("IEND", "");
}

} // namespace

std::string MediaBombs::id3v2Tag(int version, int frames, bool unsynchronised) {
    std::string body;
    for (int i = 0; i < frames; ++i) {
        // A text encoding byte, a description of its own, a value.
        const std::string text = std::string(1, '\0') + "opis " + std::to_string(i) + '\0' + "x";
        body += id3v2Frame(version, "TXXX", text);
    }
    // A byte 0xFF in a frame's text makes the unsynchronisation show.
    if (unsynchronised) {
        // Encoding 0, the description FF, its terminator, the value FF. Stored unsynchronised,
        // these four bytes become six, 00 FF 00 00 FF 00; the frame's size still says four, while
        // the tag's size below counts the stored bytes.
        body += id3v2Frame(version, "TXXX", std::string("\0\xFF\0\xFF", 4));
        body = unsynchronise(body);
    }
    return id3v2Header(version, static_cast<std::uint32_t>(body.size()),
                       unsynchronised ? 0x80 : 0) +
           body;
}

std::string MediaBombs::blankPng(int side) {
    return png(side);
}

std::string MediaBombs::paddedPng(std::size_t size) {
    std::string picture = png(16);
    // Only ever grows the picture: a size below that of the PNG leaves it whole instead of cutting
    // it.
    if (picture.size() < size)
        picture.resize(size, '\0');
    return picture;
}

std::string MediaBombs::flacWithCover(const std::string& flac, const std::string& picture,
                                      int side) {
    // "fLaC", then STREAMINFO: a header of four bytes (last-block flag, type, size) and 34 bytes.
    constexpr std::size_t streamInfoEnd = 4 + 4 + 34;
    if (flac.compare(0, 4, "fLaC") != 0 || flac.size() < streamInfoEnd)
        throw std::runtime_error("not a FLAC");
    std::string block;
    putBig(block, 3); // front cover
    const std::string mime = "image/png";
    putBig(block, static_cast<std::uint32_t>(mime.size()));
    block += mime;
    putBig(block, 0); // no description
    putBig(block, static_cast<std::uint32_t>(side));
    putBig(block, static_cast<std::uint32_t>(side));
    putBig(block, 32);
    putBig(block, 0);
    putBig(block, static_cast<std::uint32_t>(picture.size()));
    block += picture;

    // The new block goes right after STREAMINFO, which must stay first. If STREAMINFO carried the
    // last-block flag, the flag moves to the picture: 80 becomes 00 and the picture's first byte
    // is 86. Otherwise that byte is 06, type 6 being a picture.
    std::string bytes = flac.substr(0, streamInfoEnd);
    const bool streamInfoWasLast = (bytes[4] & 0x80) != 0;
    bytes[4] = static_cast<char>(bytes[4] & 0x7F);
    bytes.push_back(static_cast<char>((streamInfoWasLast ? 0x80 : 0) | 6));
    // The length has three bytes, so the block must stay below 16 MiB.
    putBig(bytes, static_cast<std::uint32_t>(block.size()), 3);
    return bytes + block + flac.substr(streamInfoEnd);
}

std::string MediaBombs::mp3WithCover(const std::string& mp3, const std::string& picture) {
    // Text encoding, MIME type with its terminator, picture type 3 (front cover), then an empty
    // description that is just its terminator.
    const std::string apic = std::string(1, '\0') + "image/png" + '\0' + '\x03' + '\0' + picture;
    const std::string frame = id3v2Frame(3, "APIC", apic);
    return id3v2Header(3, static_cast<std::uint32_t>(frame.size()), 0) + frame + mp3;
}

std::vector<MediaBombs::File> MediaBombs::files() {
    // Decoded, this cover takes 8000 * 8000 * 4 = 256,000,000 bytes.
    constexpr int side = 8000;
    return {
        {Kind::ManyFrames, "znaczniki.mp3",
         [] { return id3v2Tag(3, 100000) + DamagedMedia::fixtureBytes("tone.mp3"); }},
        {Kind::HugeCover, "okladka.flac",
         [] {
             return flacWithCover(DamagedMedia::fixtureBytes("tone.flac"), blankPng(side), side);
         }},
        {Kind::LargePicture, "obraz.mp3",
         [] { return mp3WithCover(DamagedMedia::fixtureBytes("tone.mp3"), paddedPng(60 << 20)); }},
    };
}

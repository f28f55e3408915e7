#include "Id3Latin1Texts.h"

#include "text/TextEncoding.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t headerSize = 10;
// Tag flags.
constexpr unsigned tagUnsynchronised = 0x80;
constexpr unsigned tagExtendedHeader = 0x40; // in ID3v2.2: compressed, which nobody reads
constexpr unsigned tagFooter = 0x10;
constexpr unsigned char latin1 = 0;

std::uint32_t syncsafe(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes.substr(0, 4))
        value = (value << 7) | (static_cast<unsigned char>(byte) & 0x7F);
    return value;
}

std::uint32_t bigEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes)
        value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

// Unsynchronisation put a 0x00 after each 0xFF; taken out again.
std::string resynchronised(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() &&
            bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

bool frameIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The text of a text frame's body marked ISO 8859-1, as libavformat reads it: up to the first
// NUL; for a frame of the user's own (TXXX), the value after its description.
std::string_view latin1Text(std::string_view id, std::string_view body) {
    if (body.empty() || static_cast<unsigned char>(body[0]) != latin1)
        return {};
    body.remove_prefix(1);
    if (id == "TXXX" || id == "TXX") {
        const std::size_t end = body.find('\0');
        if (end == std::string_view::npos)
            return {};
        body.remove_prefix(end + 1);
    }
    return body.substr(0, body.find('\0'));
}

struct Frames {
    int version;
    std::string_view bytes;
    std::vector<std::string>& texts;

    void read() {
        const std::size_t idSize = version == 2 ? 3 : 4;
        const std::size_t frameHeader = version == 2 ? 6 : 10;
        while (bytes.size() >= frameHeader) {
            const std::string_view id = bytes.substr(0, idSize);
            if (!std::all_of(id.begin(), id.end(), frameIdCharacter))
                return; // padding, or no frame any more
            const std::string_view sizeBytes = bytes.substr(idSize, version == 2 ? 3 : 4);
            const std::uint64_t size = version == 4 ? syncsafe(sizeBytes) : bigEndian(sizeBytes);
            const unsigned flags =
                version == 2 ? 0 : static_cast<unsigned>(bigEndian(bytes.substr(8, 2)));
            bytes.remove_prefix(frameHeader);
            if (size > bytes.size())
                return;
            std::string_view body = bytes.substr(0, size);
            bytes.remove_prefix(size);
            if (id[0] == 'T')
                readText(id, body, flags);
        }
    }

    void readText(std::string_view id, std::string_view body, unsigned flags) {
        // Compressed or encrypted frames are passed over, as libavformat passes them over.
        const unsigned unreadable = version == 3 ? 0x00C0 : version == 4 ? 0x000C : 0;
        if (flags & unreadable)
            return;
        const unsigned grouped = version == 3 ? 0x0020 : version == 4 ? 0x0040 : 0;
        if (flags & grouped)
            body.remove_prefix(std::min<std::size_t>(1, body.size()));
        if (version == 4 && (flags & 0x0001)) // a data length indicator
            body.remove_prefix(std::min<std::size_t>(4, body.size()));
        std::string resynced;
        if (version == 4 && (flags & 0x0002)) {
            resynced = resynchronised(body);
            body = resynced;
        }
        const std::string_view text = latin1Text(id, body);
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            texts.push_back(TextEncoding::fromLatin1(text));
    }
};

// The body of one tag, after its header; its extended header skipped.
void readTag(int version, unsigned flags, std::string body, std::vector<std::string>& texts) {
    if (version == 2 && (flags & tagExtendedHeader))
        return;
    if (version < 4 && (flags & tagUnsynchronised))
        body = resynchronised(body);
    std::string_view bytes = body;
    if (version >= 3 && (flags & tagExtendedHeader) && bytes.size() >= 4) {
        const std::uint64_t size =
            version == 4 ? syncsafe(bytes) : bigEndian(bytes.substr(0, 4)) + 4;
        bytes.remove_prefix(std::min<std::uint64_t>(size, bytes.size()));
    }
    Frames{version, bytes, texts}.read();
}

// Where the ID3v2 tags start: at the start of the file, or in a WAV's or AIFF's chunk of them
// ("id3 ", "ID3 "), which libavformat reads as well. Chunk sizes are little-endian in RIFF,
// big-endian in AIFF; a chunk of odd size is followed by a byte of padding.
std::uint64_t tagsStart(const Id3Latin1Texts::Reader& reader) {
    unsigned char head[12];
    if (reader(0, head, sizeof head) != sizeof head)
        return 0;
    const std::string_view form(reinterpret_cast<const char*>(head), sizeof head);
    const bool riff = form.substr(0, 4) == "RIFF" && form.substr(8, 4) == "WAVE";
    const bool aiff =
        form.substr(0, 4) == "FORM" && (form.substr(8, 4) == "AIFF" || form.substr(8, 4) == "AIFC");
    if (!riff && !aiff)
        return 0;
    // Files with more chunks than this before their tags are none that taggers write.
    constexpr int mostChunks = 64;
    std::uint64_t offset = sizeof head;
    for (int chunk = 0; chunk < mostChunks; ++chunk) {
        unsigned char header[8];
        if (reader(offset, header, sizeof header) != sizeof header)
            break;
        const std::string_view bytes(reinterpret_cast<const char*>(header), sizeof header);
        std::string size(bytes.substr(4));
        if (riff)
            std::reverse(size.begin(), size.end());
        if (bytes.substr(0, 4) == "id3 " || bytes.substr(0, 4) == "ID3 ")
            return offset + sizeof header;
        const std::uint64_t length = bigEndian(size);
        offset += sizeof header + length + (length & 1);
    }
    return 0;
}

} // namespace

std::vector<std::string> Id3Latin1Texts::read(const Reader& reader) {
    std::vector<std::string> texts;
    std::uint64_t offset = tagsStart(reader);
    for (;;) {
        unsigned char header[headerSize];
        if (reader(offset, header, headerSize) != headerSize)
            break;
        const std::string_view bytes(reinterpret_cast<const char*>(header), headerSize);
        const int version = header[3];
        const bool sizeIsSyncsafe =
            std::none_of(bytes.begin() + 6, bytes.end(), [](char c) { return c & 0x80; });
        if (bytes.substr(0, 3) != "ID3" || version < 2 || version > 4 || header[4] == 0xFF ||
            !sizeIsSyncsafe)
            break;
        const std::uint64_t size = syncsafe(bytes.substr(6));
        std::string body(std::min<std::uint64_t>(size, mostRead), '\0');
        body.resize(reader(offset + headerSize, reinterpret_cast<unsigned char*>(body.data()),
                           body.size()));
        readTag(version, header[5], std::move(body), texts);
        offset += headerSize + size + ((version == 4 && (header[5] & tagFooter)) ? headerSize : 0);
    }
    return texts;
}

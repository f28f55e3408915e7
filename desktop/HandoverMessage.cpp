/*
 * Turns an open request into one length-prefixed message and back. The body holds the magic, a
 * version byte, a flags byte, the encoding's name when its flag is set, then the count of paths
 * and each path after its own length. Decoding first judges the frame, which may still be
 * arriving, and parses the body only once exactly the announced bytes are there. The writing order
 * in encode and the reading order in decodeBody must change together.
 */
#include "HandoverMessage.h"

namespace {

constexpr std::string_view magic = "ODTW";
constexpr std::uint8_t enqueueFlag = 1;
constexpr std::uint8_t noResumeFlag = 2;
constexpr std::uint8_t encodingFlag = 4;
constexpr std::uint8_t knownFlags = enqueueFlag | noResumeFlag | encodingFlag;
// Longer than any name TextEncoding knows.
constexpr std::uint32_t longestEncodingName = 32;

// Four bytes, highest first, whatever the machine's own order: 258 is written as 00 00 01 02.
void putNumber(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Reads the message front to back; any read past the end leaves it failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> number() {
        const std::optional<std::string_view> raw = take(4);
        if (!raw)
            return std::nullopt;
        std::uint32_t value = 0;
        // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and overwrite
        // the higher bits already gathered.
        for (const char c : *raw)
            value = (value << 8) | static_cast<unsigned char>(c);
        return value;
    }
    std::optional<std::uint8_t> byte() {
        const std::optional<std::string_view> raw = take(1);
        if (!raw)
            return std::nullopt;
        return static_cast<std::uint8_t>((*raw)[0]);
    }
    // What is handed out is a view into the message, not a copy, so it must not outlive the bytes
    // being read.
    std::optional<std::string_view> take(std::size_t count) {
        if (count > bytes_.size())
            return std::nullopt;
        const std::string_view taken = bytes_.substr(0, count);
        bytes_.remove_prefix(count);
        return taken;
    }
    bool atEnd() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

// A relative path is refused because it would depend on the receiver's working directory, and a
// zero byte because it would cut the path short in system calls.
bool acceptablePath(std::string_view path) {
    return !path.empty() && path.size() <= HandoverMessage::longestPath && path[0] == '/' &&
           path.find('\0') == std::string_view::npos;
}

// An encoding's name exactly as nameOf writes it, so that a message reads back as it was sent.
std::optional<TextEncoding::Encoding> encodingOf(Reader& reader) {
    const std::optional<std::uint32_t> size = reader.number();
    if (!size || *size > longestEncodingName)
        return std::nullopt;
    const std::optional<std::string_view> name = reader.take(*size);
    if (!name)
        return std::nullopt;
    const std::optional<TextEncoding::Encoding> encoding = TextEncoding::encodingNamed(*name);
    if (!encoding || TextEncoding::nameOf(*encoding) != *name)
        return std::nullopt;
    return encoding;
}

} // namespace

std::string HandoverMessage::encode(const OpenRequest& request) {
    std::string body(magic);
    body.push_back(static_cast<char>(version));
    std::uint8_t flags = 0;
    if (request.enqueue)
        flags |= enqueueFlag;
    if (request.noResume)
        flags |= noResumeFlag;
    if (request.tagEncoding)
        flags |= encodingFlag;
    body.push_back(static_cast<char>(flags));
    if (request.tagEncoding) {
        const std::string_view name = TextEncoding::nameOf(*request.tagEncoding);
        putNumber(body, static_cast<std::uint32_t>(name.size()));
        body += name;
    }
    putNumber(body, static_cast<std::uint32_t>(request.paths.size()));
    for (const std::string& path : request.paths) {
        putNumber(body, static_cast<std::uint32_t>(path.size()));
        body += path;
    }
    // The length counts the body alone. A request with no flags and the single path "/a" has a
    // body of 4 + 1 + 1 + 4 + 4 + 2 = 16 bytes, so the message is 20 bytes long.
    std::string message;
    putNumber(message, static_cast<std::uint32_t>(body.size()));
    return message + body;
}

HandoverMessage::Decoded HandoverMessage::decode(std::string_view bytes) {
    Reader frame(bytes);
    const std::optional<std::uint32_t> length = frame.number();
    if (!length)
        return {Status::Incomplete, {}};
    // Checked before the body arrives, so an oversized message is refused on its first four bytes.
    if (*length > mostBytes)
        return {Status::Malformed, {}};
    const std::size_t whole = 4 + static_cast<std::size_t>(*length);
    if (bytes.size() < whole) {
        // A wrong start is refused at once, without waiting for the rest.
        const std::string_view start = bytes.substr(4, magic.size());
        // With "OD" received so far the magic can still follow, so more is awaited; "OX" is
        // refused. Straight after the length the start is empty, which every string begins with,
        // so that is incomplete too.
        return {magic.starts_with(start) ? Status::Incomplete : Status::Malformed, {}};
    }
    if (bytes.size() > whole)
        return {Status::Malformed, {}}; // one message per connection
    std::optional<OpenRequest> request = decodeBody(bytes.substr(4));
    if (!request)
        return {Status::Malformed, {}};
    return {Status::Complete, std::move(*request)};
}

std::optional<OpenRequest> HandoverMessage::decodeBody(std::string_view body) {
    Reader reader(body);
    const std::optional<std::string_view> head = reader.take(magic.size());
    const std::optional<std::uint8_t> got = reader.byte();
    const std::optional<std::uint8_t> flags = reader.byte();
    // The empty checks stand before each dereference and must stay there. A flag bit outside the
    // known three, such as 8, refuses the whole message, since what it adds to the body could not
    // be read.
    if (!head || *head != magic || !got || *got != version || !flags || (*flags & ~knownFlags) != 0)
        return std::nullopt;
    OpenRequest request;
    request.enqueue = (*flags & enqueueFlag) != 0;
    request.noResume = (*flags & noResumeFlag) != 0;
    if ((*flags & encodingFlag) != 0) {
        request.tagEncoding = encodingOf(reader);
        if (!request.tagEncoding)
            return std::nullopt;
    }
    const std::optional<std::uint32_t> count = reader.number();
    // The count is bounded before the loop relies on it; zero is accepted and gives a request
    // without paths.
    if (!count || *count > mostPaths)
        return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::optional<std::uint32_t> size = reader.number();
        if (!size || *size > longestPath)
            return std::nullopt;
        const std::optional<std::string_view> path = reader.take(*size);
        if (!path || !acceptablePath(*path))
            return std::nullopt;
        request.paths.emplace_back(*path);
    }
    // Bytes left over after the last path mean that the counts and the frame's length disagree.
    if (!reader.atEnd())
        return std::nullopt;
    return request;
}

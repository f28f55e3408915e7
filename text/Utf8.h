#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as the player reads and writes it: well-formed sequences only (no overlong forms, no
// surrogates, nothing past U+10FFFF), so that every reader of text agrees on what a character is.
namespace Utf8 {

// Whether the byte continues a sequence rather than starts one.
inline bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// How many bytes at the start of non-empty bytes begin a well-formed sequence, up to its whole
// length; and that length (0 for a byte that starts none).
struct SequenceStart {
    std::size_t valid;
    std::size_t length;

    bool whole() const { return length > 0 && valid == length; }
};
SequenceStart sequenceStart(std::string_view bytes);

// The length of the well-formed sequence at the start of non-empty bytes; 0 when there is none.
std::size_t sequenceLength(std::string_view bytes);

// The code point of a well-formed sequence.
char32_t codePoint(std::string_view sequence);

// The UTF-8 of a code point, added to the text.
void append(std::string& text, char32_t character);

// Each well-formed sequence of the bytes, and each ill-formed part (the longest start of a
// sequence that could still have been well-formed, or a single byte) as an empty one.
template <typename Each> void walk(std::string_view bytes, Each each) {
    while (!bytes.empty()) {
        const SequenceStart start = sequenceStart(bytes);
        if (start.whole()) {
            each(bytes.substr(0, start.length));
            bytes.remove_prefix(start.length);
        } else {
            each(std::string_view());
            bytes.remove_prefix(std::max<std::size_t>(start.valid, 1));
        }
    }
}

} // namespace Utf8

#pragma once

// The C library's conversion of a whole text between encodings: the reference the tests and the
// encoding benchmark hold the player's own decoding against.
#include <iconv.h>

#include <optional>
#include <string>

// The text converted; nothing when the C library knows no such encoding or has no character for
// a part of the text.
inline std::optional<std::string> convertedByIconv(const char* to, const char* from,
                                                   const std::string& text) {
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = text;
    std::string out(4 * text.size() + 4, '\0');
    char* source = in.data();
    char* target = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    const bool done =
        iconv(converter, &source, &inLeft, &target, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!done)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The eight-bit encodings in which playlists with Polish names were written before UTF-8, and
// the test for UTF-8 itself.
namespace TextEncoding {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view bytes);
// The text of Windows-1250 bytes, in UTF-8; nothing when a byte has no character there.
std::optional<std::string> fromWindows1250(std::string_view bytes);
// The text of Latin-1 (ISO 8859-1) bytes, in UTF-8; every byte has a character.
std::string fromLatin1(std::string_view bytes);
// Text to show: UTF-8 as it is, anything else read as Windows-1250, or Latin-1 where
// Windows-1250 has no character for a byte.
std::string readable(std::string_view bytes);

} // namespace TextEncoding

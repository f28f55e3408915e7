#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The eight-bit encodings in which playlists with Polish names were written before UTF-8, and
// the test for UTF-8 itself.
//
// Polish text came in two of them: Windows-1250 from Windows, ISO 8859-2 from Linux and the web.
// They agree on ć ę ł ń ó ż and differ on ą ś ź, which each writes where the other has a symbol
// (ą is "±" in the other, ś "¶", ź "Ľ") or, in ISO 8859-2, a control character. So the
// likelier of the two is the one that reads more Polish letters. A general detector (uchardet)
// needs more text than a name or a title gives: on such strings it named ISO 8859-2 for bytes
// that hold control characters there, and a Mac or Western code page for plain Polish.
namespace TextEncoding {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view bytes);
// The text of Windows-1250 bytes, in UTF-8; nothing when a byte has no character there.
std::optional<std::string> fromWindows1250(std::string_view bytes);
// The text of ISO 8859-2 bytes, in UTF-8; nothing when a byte stands for a control
// character (0x80 to 0x9F), which no name or title holds.
std::optional<std::string> fromIso8859_2(std::string_view bytes);
// The text of Latin-1 (ISO 8859-1) bytes, in UTF-8; every byte has a character.
std::string fromLatin1(std::string_view bytes);
// The texts that bytes which are not UTF-8 may stand for, in UTF-8 and each once, the
// likeliest first: Windows-1250 and ISO 8859-2, the one that reads more Polish letters first
// (Windows-1250 when they read as many), then Latin-1, which reads any bytes.
std::vector<std::string> readings(std::string_view bytes);
// Text to show: UTF-8 as it is, anything else as its likeliest reading.
std::string readable(std::string_view bytes);

} // namespace TextEncoding

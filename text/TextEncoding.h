#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The eight-bit encodings in which tags and playlists were written before UTF-8, and the test for
// UTF-8 itself: what each byte stands for in each of them. Which of them some bytes are in is
// EncodingGuess's.
namespace TextEncoding {

enum class Encoding { Automatic, Utf8, Windows1250, Iso8859_2, Windows1252 };
// Every value, in the order a menu lists them: automatic first.
inline constexpr std::array<Encoding, 5> everyEncoding = {
    Encoding::Automatic, Encoding::Utf8, Encoding::Windows1250, Encoding::Iso8859_2,
    Encoding::Windows1252};

// The name on the command line and in the saved state: "auto", "utf-8", "windows-1250",
// "iso-8859-2", "windows-1252".
std::string_view nameOf(Encoding encoding);
// The encoding of a name as nameOf() gives it, in any letter case; nothing for other names.
std::optional<Encoding> encodingNamed(std::string_view name);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view bytes);
// The text of Windows-1250 bytes, in UTF-8; nothing when a byte has no character there.
std::optional<std::string> fromWindows1250(std::string_view bytes);
// The text of ISO 8859-2 bytes, in UTF-8; nothing when a byte stands for a control
// character (0x80 to 0x9F), which no name or title holds.
std::optional<std::string> fromIso8859_2(std::string_view bytes);
// The text of Windows-1252 bytes, in UTF-8; nothing when a byte has no character there
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<std::string> fromWindows1252(std::string_view bytes);
// The text of Latin-1 (ISO 8859-1) bytes, in UTF-8; every byte has a character.
std::string fromLatin1(std::string_view bytes);

// The eight-bit encodings, in the order that wins among equals: most Polish tags were written on
// Windows.
inline constexpr std::array<Encoding, 3> eightBit = {Encoding::Windows1250, Encoding::Iso8859_2,
                                                     Encoding::Windows1252};
// The characters of bytes in an eight-bit encoding, U+FFFD for each byte it lacks, and how many
// those were.
struct Characters {
    std::u16string text;
    std::size_t lacking = 0;
};
Characters charactersOf(std::string_view bytes, Encoding encoding);
// The UTF-8 of characters of the Basic Multilingual Plane.
std::string utf8Of(std::u16string_view characters);
// UTF-8 with each ill-formed part as U+FFFD.
std::string fromUtf8(std::string_view bytes);
// The text of the bytes in that encoding whatever they are, in UTF-8: a byte it lacks, or a
// sequence that is not UTF-8 when it is UTF-8 (or Automatic), as U+FFFD.
std::string decodeAs(std::string_view bytes, Encoding encoding);

// The bytes cut to at most `most` of them, never inside a UTF-8 sequence: one that would be
// split goes whole. Bytes that are no UTF-8 are cut where they are.
std::string_view cut(std::string_view bytes, std::size_t most);

// The characters of UTF-8 bytes, each ill-formed part as U+FFFD (as decodeAs() UTF-8 reads
// them); and the UTF-8 of characters.
std::u32string codePoints(std::string_view bytes);
std::string fromCodePoints(std::u32string_view characters);

} // namespace TextEncoding

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The texts of the ID3v2 frames marked ISO 8859-1 at the start of a file, or in a WAV's or an
// AIFF's chunk of ID3v2 tags, as libavformat gives them: each byte the character of its number,
// in UTF-8. Whatever code page their bytes were written in, libavformat reads them so; these are
// the texts to take back to their bytes (FileTags::markLatin1Readings). Frames marked UTF-8 or
// UTF-16 are left out, and so are texts of plain ASCII, which read the same every way.
//
// The tags (ID3v2.2, 2.3 and 2.4, one after another as libavformat reads them) come from
// outside: every size is checked against the bytes there are, and no more than a bounded part
// of each tag is read.
namespace Id3Latin1Texts {

// Up to size bytes at the offset; fewer at the end of the file, 0 past it.
using Reader =
    std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t size)>;

// The part of a tag read: the text frames come before the pictures in all but odd files.
inline constexpr std::size_t mostRead = 1024 * 1024;

std::vector<std::string> read(const Reader& reader);

} // namespace Id3Latin1Texts

#pragma once

#include <string>
#include <string_view>

// What the playlist reads off a path's text, without touching the file.
namespace PathText {

// The text after the last '/'; the whole text when there is none.
std::string fileName(std::string_view path);
// The text up to and with the last '/'; empty when there is none.
std::string folderOf(std::string_view path);
// The text from the last '.' when that '.' lies in the file name; otherwise empty.
std::string extension(std::string_view path);

// The one spelling of an absolute path that the player keeps, whichever way it came in: empty
// parts and "." left out, each ".." taking the part before it away (none above "/"), no final
// slash. Read off the text alone, as a shell's "cd -L" does: a ".." after a symbolic link goes
// back to the folder the path named, not to the link target's parent. Any other text, a
// relative name, is given back as it is.
std::string canonical(std::string_view path);

} // namespace PathText

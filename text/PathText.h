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

} // namespace PathText

#pragma once

#include <string>

// What the playlist reads off a path's text, without touching the file.
class PathText {
public:
    // The text after the last '/'; the whole text when there is none.
    static std::string fileName(const std::string& path);
    // The text up to and with the last '/'; empty when there is none.
    static std::string folderOf(const std::string& path);
    // The text from the last '.' when that '.' lies in the file name; otherwise empty.
    static std::string extension(const std::string& path);
    // One of .mp3 .avi .wav .wmv .wma, in any letter case.
    static bool isMediaFile(const std::string& path);
};

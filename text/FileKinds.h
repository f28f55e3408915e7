#pragma once

#include <string>

// The kinds of file the player opens, told by their names' extensions in any letter case, as
// the open dialog and a drop tell them.
class FileKinds {
public:
    // .pls, .m3u or .m3u8.
    static bool isPlaylist(const std::string& path);
    // One of the five media types, or a playlist.
    static bool opens(const std::string& path);
};

#pragma once

#include <optional>
#include <string>

// The only names the engine opens: regular local files. Whatever else a playlist line or a
// dropped name may spell (a URL, a protocol, an option, "-", a device, a FIFO, a folder, a file
// of the kernel's) is refused before mpv or libavformat sees it.
class LocalFile {
public:
    // The file's absolute path when the name is a media file by MediaFile's rule (a regular file
    // outside the kernel's trees, symbolic links followed); nothing otherwise.
    static std::optional<std::string> resolve(const char* name);
};

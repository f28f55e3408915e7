// Feeds arbitrary bytes to the playlist reader: it must never crash, never return a path with a
// line feed, a zero byte or nothing in it, and what it returns must come back the same once
// written and read again.
#include "PlaylistFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> paths = PlaylistFormat::parse(bytes);
    for (const std::string& path : paths) {
        if (path.empty() || path.find('\n') != std::string::npos ||
            path.find('\0') != std::string::npos || path.find('\x1A') != std::string::npos)
            std::abort();
    }
    if (!PlaylistFormat::firstUnwritable(paths) &&
        PlaylistFormat::parse(PlaylistFormat::format(paths)) != paths)
        std::abort();
    return 0;
}

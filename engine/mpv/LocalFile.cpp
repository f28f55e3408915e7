#include "LocalFile.h"

#include "files/MediaFile.h"

#include <filesystem>
#include <system_error>

std::optional<std::string> LocalFile::resolve(const char* name) {
    if (!name || !*name)
        return std::nullopt;
    // An absolute path is never read as a URL or an option by either library.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (error)
        return std::nullopt;
    if (MediaFile::look(absolute.string()).kind != MediaFile::Kind::Media)
        return std::nullopt;
    return absolute.string();
}

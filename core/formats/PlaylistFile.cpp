#include "PlaylistFile.h"

#include "M3uFormat.h"
#include "PlaylistFormat.h"
#include "PlaylistReader.h"
#include "files/DiskFile.h"
#include "text/MediaKinds.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

namespace {

// Relative entries are taken from the playlist's folder, so that folder must not depend on
// the working folder at the time they are used.
std::string absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

} // namespace

PlaylistFile::Doubt PlaylistFile::doubtAbout(const std::string& path) {
    const std::uint64_t size = DiskFile::size(path);
    if (size <= MediaKinds::playlistReadUnseen)
        return Doubt::None;
    if (size > MediaKinds::largestPlaylist)
        return Doubt::TooBig;
    // Each piece holds several of the longest lines, so that one without a break is no line.
    constexpr std::size_t pieceLength = 64u << 10;
    static_assert(pieceLength > 4 * EntryPath::longestLine);
    const std::uint64_t pieceStarts[] = {0, size / 2 - pieceLength / 2, size - pieceLength};
    for (const std::uint64_t start : pieceStarts)
        if (!PlaylistReader::readsAsPlaylistText(DiskFile::readAt(path, start, pieceLength)))
            return Doubt::NotText;
    return Doubt::None;
}

PlaylistContents PlaylistFile::load(const std::string& path) {
    static const EntryPath::FileExists onDisk = &PlaylistFile::exists;
    return PlaylistReader::read(DiskFile::read(path), absolute(path), onDisk);
}

void PlaylistFile::saveOwn(const std::string& path, const std::vector<std::string>& paths) {
    DiskFile::replace(path, PlaylistFormat::format(paths));
}

void PlaylistFile::saveM3u8(const std::string& path, const std::vector<PlaylistEntry>& entries) {
    DiskFile::replace(path, M3uFormat::format(entries, absolute(path)));
}

bool PlaylistFile::exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

#include "PlayerCore.h"

#include "PathText.h"

#include <sys/stat.h>

PlayerCore::PlayerCore(LengthReader::Read read) : lengths(playlist, std::move(read)) {
    QObject::connect(
        &playlistFiles, &PlaylistLoader::loaded, &playlist,
        [this](const std::string&, const PlaylistContents& contents) { appendPlaylist(contents); });
}

int PlayerCore::appendPlaylist(const PlaylistContents& contents) {
    if (contents.entries.empty())
        return -1;
    std::vector<Playlist::Incoming> entries;
    entries.reserve(contents.entries.size());
    for (const PlaylistEntry& entry : contents.entries)
        entries.push_back({entry.path, entry.title.value_or("")});
    return playlist.append(entries);
}

namespace {

bool isNoFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

int PlayerCore::addMediaFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> media;
    media.reserve(paths.size());
    for (const std::string& path : paths) {
        // A folder named like a song is no entry.
        if (PathText::isMediaFile(path) && !isNoFile(path))
            media.push_back(path);
    }
    if (media.empty())
        return -1;
    return playlist.append(media);
}

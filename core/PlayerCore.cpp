#include "PlayerCore.h"

#include "RegularFiles.h"
#include "PathText.h"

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

int PlayerCore::addMediaFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> media;
    media.reserve(paths.size());
    for (const std::string& path : paths) {
        if (PathText::isMediaFile(path))
            media.push_back(path);
    }
    // A folder named like a song is no entry.
    const std::vector<bool> noFiles = RegularFiles::notRegular(media);
    std::vector<std::string> files;
    files.reserve(media.size());
    for (std::size_t i = 0; i < media.size(); ++i) {
        if (!noFiles[i])
            files.push_back(std::move(media[i]));
    }
    if (files.empty())
        return -1;
    return playlist.append(files);
}

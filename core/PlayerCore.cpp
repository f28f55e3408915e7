#include "PlayerCore.h"

#include "PathText.h"
#include "core/files/RegularFiles.h"

PlayerCore::PlayerCore(LengthReader::Read read) : lengths(playlist, std::move(read)) {
    QObject::connect(
        &playlistFiles, &PlaylistLoader::loaded, &playlist,
        [this](const std::string&, const PlaylistContents& contents) { appendPlaylist(contents); });
}

int PlayerCore::appendPlaylist(const PlaylistContents& contents) {
    const std::vector<PlaylistEntry>& entries = contents.entries;
    if (entries.empty())
        return -1;
    // Read where they are: copies of 100,000 paths would hold the window for the page faults.
    static const std::string untitled;
    return playlist.append(
        entries.size(), [&](std::size_t i) -> const std::string& { return entries[i].path; },
        [&](std::size_t i) -> const std::string& {
            return entries[i].title ? *entries[i].title : untitled;
        });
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

#include "PlayerCore.h"

#include "TagText.h"

#include "files/RegularFiles.h"
#include "text/MediaKinds.h"

#include <algorithm>
#include <iterator>

PlayerCore::PlayerCore(LengthReader::Read read, PlaylistLoader::ReadFile readPlaylist)
    : playlistFiles(std::move(readPlaylist)), lengths(playlist, std::move(read)) {
    // After the entries just read have gone in, the files that waited behind them follow.
    QObject::connect(&playlistFiles, &PlaylistLoader::loaded, &playlist,
                     [this](const std::string& path, const PlaylistContents& contents) {
                         readCameBack(appendPlaylist(contents), PlaylistReport::of(path, contents));
                     });
    QObject::connect(&playlistFiles, &PlaylistLoader::failed, &playlist,
                     [this](const std::string& path, const FileError& error) {
                         readCameBack(-1, PlaylistReport::of(path, error));
                     });
    QObject::connect(&drops, &DropIntake::sorted, &playlist,
                     [this](const DroppedFiles::Sorted& drop) { appendDrop(drop); });
    QObject::connect(&preferences, &Preferences::tagEncodingChanged, &playlist,
                     [this] { playlist.decodeTagsAgain(TagText::readable); });
    QObject::connect(&preferences, &Preferences::changed, &player,
                     [this] { player.setResumesLongFiles(preferences.resumesLongFiles()); });
    player.setResumeMemory(places.memory());
}

void PlayerCore::readCameBack(int first, const PlaylistReport& report) {
    // The read just delivered is the last one counted.
    const long long serial = playlistFiles.delivered() - 1;
    if (!awaitedReads_.empty() && awaitedReads_.front().serial == serial) {
        const PlaylistPlaced placed = std::move(awaitedReads_.front().placed);
        awaitedReads_.pop_front();
        placed(first, report);
    }
    takeWaitingFiles();
}

void PlayerCore::takeWaitingFiles() {
    while (!waitingFiles_.empty() &&
           waitingFiles_.front().afterDelivered <= playlistFiles.delivered()) {
        WaitingFiles files = std::move(waitingFiles_.front());
        waitingFiles_.pop_front();
        const int first = appendMediaFiles(std::move(files.paths));
        if (files.placed)
            files.placed(first);
    }
}

void PlayerCore::loadPlaylist(const std::string& path, PlaylistPlaced placed) {
    awaitedReads_.push_back(
        {playlistFiles.delivered() + playlistFiles.pending(), std::move(placed)});
    playlistFiles.load(path);
}

void PlayerCore::addDrop(std::vector<std::string> paths, std::size_t notLocal) {
    // Media files go in at once, as they always have, so that a drop of thousands shows its rows
    // in the same moment; folders to walk and playlists to read follow when they are sorted.
    const auto others = std::stable_partition(paths.begin(), paths.end(), MediaKinds::isMedia);
    std::vector<std::string> rest(std::make_move_iterator(others),
                                  std::make_move_iterator(paths.end()));
    paths.erase(others, paths.end());
    if (!paths.empty())
        addMediaFiles(std::move(paths));
    if (!rest.empty() || notLocal > 0)
        drops.take(std::move(rest), notLocal);
}

void PlayerCore::appendDrop(const DroppedFiles::Sorted& drop) {
    for (const DroppedFiles::Part& part : drop.parts) {
        if (part.isPlaylist)
            appendPlaylist(part.contents);
        else
            addMediaFiles(part.media);
    }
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

int PlayerCore::addMediaFiles(std::vector<std::string> paths) {
    Placed untold; // the caller learns -1 now, and nothing when they go in
    if (waitForReads(paths, untold))
        return -1;
    return appendMediaFiles(std::move(paths));
}

void PlayerCore::addMediaFiles(std::vector<std::string> paths, Placed placed) {
    if (!waitForReads(paths, placed))
        placed(appendMediaFiles(std::move(paths)));
}

bool PlayerCore::waitForReads(std::vector<std::string>& paths, Placed& placed) {
    // Files given after a playlist file go in after its entries, as the user gave them, even
    // when its read is slow.
    if (!playlistFiles.busy() && waitingFiles_.empty())
        return false;
    waitingFiles_.push_back(
        {std::move(paths), playlistFiles.delivered() + playlistFiles.pending(), std::move(placed)});
    return true;
}

int PlayerCore::appendMediaFiles(std::vector<std::string> paths) {
    std::erase_if(paths, [](const std::string& path) { return !MediaKinds::isMedia(path); });
    // A folder named like a song is no entry.
    const std::vector<bool> noFiles = RegularFiles::notRegular(paths);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (noFiles[i])
            continue;
        if (kept != i)
            paths[kept] = std::move(paths[i]);
        ++kept;
    }
    paths.resize(kept);
    if (paths.empty())
        return -1;
    return playlist.append(paths);
}

#include "FileRequests.h"

#include "PlayerCore.h"

#include "files/DiskFile.h"
#include "files/MediaFile.h"
#include "text/MediaKinds.h"

#include <memory>

// One request's files, going in step by step. The steps finish in the order given, so the first
// step that adds anything holds the request's first entry.
struct FileRequests::Request {
    bool enqueue = false;
    bool firstPlaced = false;
};

FileRequests::FileRequests(PlayerCore& core) : core_(core) {}

bool FileRequests::isFolder(const std::string& path) {
    return MediaFile::look(path).kind == MediaFile::Kind::Folder;
}

std::vector<PlaylistReport> FileRequests::open(const std::vector<std::string>& paths,
                                               bool enqueue) {
    const auto request = std::make_shared<Request>(Request{enqueue, false});
    const auto onPlaced = [this, request](int first) { placed(*request, first); };
    std::vector<PlaylistReport> reports;
    // Media files in a row go in as one batch, as a drop of many files does.
    std::vector<std::string> media;
    const auto addMedia = [&] {
        if (!media.empty())
            core_.addMediaFiles(std::move(media), onPlaced);
        media.clear();
    };
    for (const std::string& path : paths) {
        // As a drop sorts its paths (PlayerCore::addDrop): files named as media go in as
        // media; playlist files are read and folders walked in the background, as the drop's
        // intake does it (DroppedFiles).
        if (MediaKinds::isMedia(path) || (!MediaKinds::isPlaylist(path) && !isFolder(path))) {
            media.push_back(path);
            continue;
        }
        if (MediaKinds::isPlaylist(path)) {
            try {
                // What a look at the file can tell is told now, without waiting for its read.
                DiskFile::size(path);
            } catch (const FileError& error) {
                reports.push_back(PlaylistReport::of(path, error));
                continue;
            }
        }
        addMedia();
        openPlaylist(path, request);
    }
    addMedia();
    return reports;
}

void FileRequests::openPlaylist(const std::string& path, const std::shared_ptr<Request>& request) {
    core_.loadPlaylist(path, [this, request](int first, const PlaylistReport& report) {
        if (report.worthTelling())
            emit reported(report);
        placed(*request, first);
    });
}

void FileRequests::placed(Request& request, int first) {
    if (first < 0 || request.firstPlaced)
        return;
    request.firstPlaced = true;
    if (!request.enqueue)
        core_.player.playEntry(first);
}

#include "FileOpening.h"

#include "core/PlayerCore.h"
#include "core/files/FileError.h"
#include "text/MediaKinds.h"

std::vector<PlaylistReport> FileOpening::open(PlayerCore& core, const OpenRequest& request) {
    std::vector<PlaylistReport> reports;
    const int first = append(core, request.paths, reports);
    if (first >= 0 && !request.enqueue)
        core.player.playEntry(first);
    return reports;
}

int FileOpening::append(PlayerCore& core, const std::vector<std::string>& paths,
                        std::vector<PlaylistReport>& reports) {
    int first = -1;
    const auto added = [&first](int position) {
        if (first < 0)
            first = position;
    };
    // Media files in a row go in as one batch, as a drop of many files does.
    std::vector<std::string> media;
    const auto addMedia = [&] {
        if (!media.empty())
            added(core.addMediaFiles(media));
        media.clear();
    };
    for (const std::string& path : paths) {
        if (!MediaKinds::isPlaylist(path)) {
            media.push_back(path);
            continue;
        }
        addMedia();
        try {
            added(appendPlaylist(core, path, reports));
        } catch (const FileError& error) {
            reports.push_back(PlaylistReport::of(path, error));
        }
    }
    addMedia();
    return first;
}

int FileOpening::appendPlaylist(PlayerCore& core, const std::string& path,
                                std::vector<PlaylistReport>& reports) {
    const PlaylistContents contents = PlaylistLoader::readNow(path);
    const PlaylistReport report = PlaylistReport::of(path, contents);
    if (report.worthTelling())
        reports.push_back(report);
    return core.appendPlaylist(contents);
}

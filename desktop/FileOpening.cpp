#include "FileOpening.h"

#include "FileKinds.h"
#include "core/FileError.h"
#include "core/PlayerCore.h"
#include "core/PlaylistFile.h"

std::vector<std::string> FileOpening::open(PlayerCore& core, const OpenRequest& request) {
    std::vector<std::string> failures;
    const int first = append(core, request.paths, failures);
    if (first >= 0 && !request.enqueue)
        core.player.playEntry(first);
    return failures;
}

int FileOpening::append(PlayerCore& core, const std::vector<std::string>& paths,
                        std::vector<std::string>& failures) {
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
        if (!FileKinds::isPlaylist(path)) {
            media.push_back(path);
            continue;
        }
        addMedia();
        try {
            // Read here, not in the background: the first entry it adds may be the one to play.
            added(core.addPlaylist(PlaylistFile::load(path)));
        } catch (const FileError& error) {
            failures.push_back("Nie udało się wczytać playlisty „" + path + "”: " + error.what() +
                               ".");
        }
    }
    addMedia();
    return first;
}

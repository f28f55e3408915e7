#include "FileOpening.h"

#include "core/PlayerCore.h"
#include "core/files/FileError.h"
#include "text/MediaKinds.h"

std::vector<std::string> FileOpening::open(PlayerCore& core, const OpenRequest& request) {
    std::vector<std::string> notes;
    const int first = append(core, request.paths, notes);
    if (first >= 0 && !request.enqueue)
        core.player.playEntry(first);
    return notes;
}

int FileOpening::append(PlayerCore& core, const std::vector<std::string>& paths,
                        std::vector<std::string>& notes) {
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
            added(appendPlaylist(core, path, notes));
        } catch (const FileError& error) {
            notes.push_back("Nie udało się wczytać playlisty „" + path + "”: " + error.what() +
                            ".");
        }
    }
    addMedia();
    return first;
}

int FileOpening::appendPlaylist(PlayerCore& core, const std::string& path,
                                std::vector<std::string>& notes) {
    const PlaylistContents contents = PlaylistLoader::readNow(path);
    std::string skipped;
    if (contents.skippedUrls > 0)
        skipped += std::to_string(contents.skippedUrls) +
                   " z adresem, który nie jest plikiem na tym komputerze (np. adres internetowy)";
    if (contents.skippedLongLines > 0)
        skipped += (skipped.empty() ? "" : "; ") + std::to_string(contents.skippedLongLines) +
                   " z wierszem dłuższym, niż może być ścieżka pliku";
    if (!skipped.empty())
        notes.push_back("Z playlisty „" + path + "” pominięto pozycje: " + skipped + ".");
    return core.appendPlaylist(contents);
}

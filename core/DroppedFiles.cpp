/*
 * Sorts dropped paths one by one into parts, adding to a single Sorted that is passed along. What
 * stat finds decides the way: folders are walked for media, media files are taken as they are,
 * playlists are loaded, and the rest is only counted. Neighbouring media share a part while a
 * playlist has its own, so the parts keep the order of the drop.
 */
#include "DroppedFiles.h"

#include "core/formats/PlaylistFile.h"
#include "files/FileError.h"
#include "files/FolderWalk.h"
#include "text/MediaKinds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

DroppedFiles::Sorted DroppedFiles::sort(const std::vector<std::string>& paths) {
    Sorted sorted;
    for (const std::string& path : paths)
        addPath(sorted, path);
    return sorted;
}

void DroppedFiles::addPath(Sorted& sorted, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Named as media, it is kept and shows as missing, as every way in does.
        if (MediaKinds::isMedia(path))
            addMedia(sorted, {path});
        else
            ++sorted.leftOut.unreadable;
        return;
    }
    // stat follows links, so a link to a folder is walked like the folder. The media test comes
    // before the playlist test and wins for a name that passes both.
    if (S_ISDIR(info.st_mode)) {
        FolderWalk::Found found = folderMedia(path);
        sorted.leftOut.unreadable += found.unreadable;
        // Once one folder was cut short, the whole drop stays marked, whatever later folders
        // report.
        sorted.leftOut.cutShort = sorted.leftOut.cutShort || found.cutShort;
        addMedia(sorted, std::move(found.files));
    } else if (S_ISREG(info.st_mode) && MediaKinds::isMedia(path)) {
        addMedia(sorted, {path});
    } else if (S_ISREG(info.st_mode) && MediaKinds::isPlaylist(path)) {
        addPlaylist(sorted, path);
    } else {
        ++sorted.leftOut.notMedia;
    }
}

FolderWalk::Found DroppedFiles::folderMedia(const std::string& folder) {
    return FolderWalk::files(folder, MediaKinds::isMedia);
}

PlaylistContents DroppedFiles::folderContents(const std::string& folder) {
    // Listed at all, or the walk tells nothing of why it found nothing.
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        throw FileError::fromErrno(errno);
    FolderWalk::Found found = folderMedia(folder);
    PlaylistContents contents;
    contents.entries.reserve(found.files.size());
    for (std::string& path : found.files)
        contents.entries.push_back({std::move(path), std::nullopt, std::nullopt});
    return contents;
}

// Files a and b, a playlist p, then file c give three parts: a with b, p, and c. An empty folder
// adds no part and so does not split anything either.
void DroppedFiles::addMedia(Sorted& sorted, std::vector<std::string> media) {
    if (media.empty())
        return;
    if (sorted.parts.empty() || sorted.parts.back().isPlaylist)
        sorted.parts.emplace_back();
    std::vector<std::string>& run = sorted.parts.back().media;
    run.insert(run.end(), std::make_move_iterator(media.begin()),
               std::make_move_iterator(media.end()));
}

// Read as "Otwórz Playliste" reads it; a file that is probably no playlist
// (PlaylistFile::doubtAbout) is not read at all, since here no one can be asked first.
void DroppedFiles::addPlaylist(Sorted& sorted, const std::string& path) {
    // Built aside and added only at the end: a doubtful playlist leaves no part, just a count,
    // while one that fails to load still gets a part whose report says why.
    Part part;
    part.isPlaylist = true;
    try {
        if (PlaylistFile::doubtAbout(path) != PlaylistFile::Doubt::None) {
            ++sorted.leftOut.doubtfulPlaylists;
            return;
        }
        part.contents = PlaylistFile::load(path);
        part.report = PlaylistReport::of(path, part.contents);
    } catch (const FileError& error) {
        part.report = PlaylistReport::of(path, error);
    } catch (const std::bad_alloc&) {
        // Running out of memory on one playlist costs only that playlist; the parts sorted before
        // it stay.
        part.report = PlaylistReport::of(path, FileError::fromErrno(ENOMEM));
    }
    sorted.parts.push_back(std::move(part));
}

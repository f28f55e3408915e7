/*
 * Gathers the list's files with their last known state, tests each one on a worker thread, and
 * brings the playlist's states up to date before removing entries. The worker uses only its own
 * copy of the paths, so the playlist is touched in remove() and arrived() alone.
 */
#include "MissingFiles.h"

#include "EditHistory.h"
#include "LengthReader.h"
#include "Playlist.h"

#include "files/MediaFile.h"

#include <cerrno>
#include <new>
#include <utility>

MissingFiles::MissingFiles(Playlist& playlist, EditHistory& edits)
    : playlist_(playlist), edits_(edits), looks_(this, [this](Look& look) { arrived(look); }) {}

bool MissingFiles::gone(const std::string& path) {
    const MediaFile::Look look = MediaFile::look(path);
    return look.kind == MediaFile::Kind::Missing && (look.error == ENOENT || look.error == ENOTDIR);
}

void MissingFiles::remove() {
    // Each file once, with whether it was seen as missing when it was read.
    std::vector<std::pair<std::string, bool>> files;
    playlist_.forEachFile([&](const std::string& path, const Playlist::File& file) {
        files.emplace_back(path, file.state == LengthState::Missing);
    });
    looks_.run([files = std::move(files)] {
        LengthReader::yieldToTheWindow();
        Look look;
        try {
            for (const auto& [path, seenMissing] : files) {
                const bool isGone = gone(path);
                // A file seen as missing that now fails for another reason, such as no permission,
                // also lands in `back`.
                if (isGone)
                    look.gone.push_back(path);
                else if (seenMissing)
                    look.back.push_back(path);
            }
        } catch (const std::bad_alloc&) {
            look = Look{}; // nothing found is nothing removed
        }
        return look;
    });
}

void MissingFiles::arrived(Look& look) {
    // Both states are set before the removal, since removeMissing() is given no paths.
    playlist_.readAgain(look.back);
    playlist_.markMissing(look.gone);
    emit removed(edits_.removeMissing());
}

#pragma once

#include "OpenRequest.h"
#include "core/formats/PlaylistReport.h"

#include <string>
#include <vector>

class PlayerCore;

// Files asked for from outside, put in the playlist the way the user's own controls put them:
// media files as a drop on the list takes them, playlists as "Otwórz Playliste" loads them.
class FileOpening {
public:
    // Appends the files in their order and, unless only enqueued, plays the first entry added
    // (Player::playEntry, as a double-click does). Returns a report for each playlist that
    // could not be read or had entries left out; the rest is added all the same.
    static std::vector<PlaylistReport> open(PlayerCore& core, const OpenRequest& request);

    // Appends the files in their order; the first entry added, or -1 when none was.
    static int append(PlayerCore& core, const std::vector<std::string>& paths,
                      std::vector<PlaylistReport>& reports);

    // The entries of a playlist file, in any of the formats "Otwórz Playliste" reads, appended
    // to the list. Read at once, not in the background, so that the files given with it keep
    // their order around it. The first entry added, or -1 for none. Throws FileError when the
    // file cannot be read.
    static int appendPlaylist(PlayerCore& core, const std::string& path,
                              std::vector<PlaylistReport>& reports);
};

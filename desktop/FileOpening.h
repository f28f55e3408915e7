#pragma once

#include "OpenRequest.h"
#include "core/formats/PlaylistReport.h"

#include <vector>

class PlayerCore;

// Files asked for from outside, put in the playlist the way the user's own controls put them:
// media files as a drop on the list takes them, playlists as "Otwórz Playliste" loads them, in
// the background (FileRequests).
class FileOpening {
public:
    // Appends the files in their order and, unless only enqueued, plays the first entry added
    // (Player::playEntry, as a double-click does) once it is in. Returns a report for each
    // playlist known at once not to be readable; what a read tells later comes by
    // core.requests.reported. The rest is added all the same.
    static std::vector<PlaylistReport> open(PlayerCore& core, const OpenRequest& request);
};

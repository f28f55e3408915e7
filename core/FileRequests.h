#pragma once

#include "core/formats/PlaylistReport.h"

#include <QObject>

#include <string>
#include <vector>

class PlayerCore;

// Files asked for from outside the windows (the command line, a second start, MPRIS), put in the
// list the way the user's own controls put them: media files as a drop takes them, playlist
// files read in the background as "Otwórz Playliste" reads them, so that a big one never holds
// the window, and folders walked in the background as a drop walks them. Everything goes in in the
// order given; the first entry a request adds is played as soon as it is in, unless the request
// only enqueues.
class FileRequests : public QObject {
    Q_OBJECT

public:
    explicit FileRequests(PlayerCore& core);

    // Starts putting the files in. Returns a report for each playlist file that is known at once
    // not to be readable (nothing there, a folder, a device); the rest go in all the same. What a
    // read tells later comes by reported.
    std::vector<PlaylistReport> open(const std::vector<std::string>& paths, bool enqueue);

signals:
    // A playlist file of a request could not be read after all, or had entries left out.
    void reported(const PlaylistReport& report);

private:
    struct Request;
    // A folder, not in the kernel's trees (MediaFile), its links followed.
    static bool isFolder(const std::string& path);
    void openPlaylist(const std::string& path, const std::shared_ptr<Request>& request);
    void placed(Request& request, int first);

    PlayerCore& core_;
};

#pragma once

#include "InOrderWork.h"

#include <QObject>

#include <string>
#include <vector>

class EditHistory;
class Playlist;

// "Usuń brakujące pliki": which files of the list are gone is asked of the disk when the user
// asks, not taken from what was seen when they were read, so that files moved away while the
// player runs go as well. The looking, a stat for each distinct file of a list that may hold
// 100,000, runs on a thread of its own; what it found comes back to the list's thread, where
// the entries of the files gone are removed as one step to undo (EditHistory). A file seen as
// missing before that is there again is read anew, not removed.
class MissingFiles : public QObject {
    Q_OBJECT

public:
    MissingFiles(Playlist& playlist, EditHistory& edits);

    void remove();
    // Whether a look asked for has yet to come in.
    bool busy() const { return looks_.pending() > 0; }

    // Whether nothing is at the path; a file that cannot be looked at for another reason (no
    // permission, a disk error) is not taken for missing.
    static bool gone(const std::string& path);

signals:
    // The look is done and this many entries were removed.
    void removed(int count);

private:
    struct Look {
        std::vector<std::string> gone;
        std::vector<std::string> back; // seen as missing before, there now
    };
    void arrived(Look& look);

    Playlist& playlist_;
    EditHistory& edits_;
    InOrderWork<Look> looks_;
};

#pragma once

#include "ResumeRule.h"
#include "core/formats/SavedState.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the user left long files: the user's own data, kept with the state (StateKeeper writes
// them into the state file), not in the cache of what was read, which may be deleted. A place
// holds while its file is the version that was left: device, inode, size and modification time.
// The newest mostPlaces are kept. GUI thread.
class ResumePlaces : public QObject {
    Q_OBJECT

public:
    // Where the file was left while it is that version; 0 when nowhere.
    std::int64_t leftAt(const std::string& path) const;
    // Keeps where the file was left, as the newest place; 0 forgets it.
    void keep(const std::string& path, std::int64_t positionMs);

    // The places, the oldest first, as they are saved and restored.
    const std::vector<ResumePlace>& all() const { return places_; }
    void restore(std::vector<ResumePlace> places);

    // The player's memory of places, through this.
    ResumeMemory memory();

    static constexpr std::size_t mostPlaces = 1000;

signals:
    void changed();

private:
    std::vector<ResumePlace>::iterator placeOf(const std::string& path);

    std::vector<ResumePlace> places_;
};

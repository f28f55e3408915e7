#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where a window stood on the screen, in the toolkit's coordinates.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowGeometry&) const = default;
};

// Where the user left a long file, while the file is the version that was left (its device,
// inode, size and modification time).
struct ResumePlace {
    std::string path;
    std::int64_t device = 0;
    std::int64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t positionMs = 0; // above 0

    bool operator==(const ResumePlace&) const = default;
};

// What the player keeps from one run to the next. A default one is an empty player.
struct SavedState {
    std::vector<std::string> playlist; // paths, as the playlist holds them
    int current = -1;                  // the current entry's index; -1 for none
    std::vector<int> queue;            // entries to play next, in order (PlayQueue)
    std::int64_t positionMs = 0;       // where in the current entry playback stood
    int volume = 1000;                 // 0 (silent) to 1000 (full), as Glosnosc takes it
    bool random = false;
    bool repeat = false;
    std::optional<WindowGeometry> playerWindow;
    std::optional<WindowGeometry> playlistWindow;
    bool playlistShown = false;
    int playlistColumns = 0; // the playlist's extra columns shown (Preferences::ExtraColumn)
    std::string tagEncoding = "auto"; // as TextEncoding::nameOf gives it
    bool resumeLongFiles = true;      // long files start where the user left them
    std::vector<ResumePlace> places;  // where long files were left, the oldest first
    // Whether the places are kept here: a state of an older version left them to the store of
    // what was read, from which they are taken over once.
    bool placesKept = false;

    bool operator==(const SavedState&) const = default;
};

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

    bool operator==(const SavedState&) const = default;
};

#pragma once

#include "Playlist.h"

#include <string>

// How an entry is named wherever it shows: the playlist's rows, the main window, the desktop.
namespace EntryText {

// The row's name: the title the user or another player's playlist gave it, else the file name.
std::string name(const Playlist::File& file, const std::string& path);
// What plays: "Wykonawca – Tytuł" when the file's tags have both, its title alone when they have
// only that, else name().
std::string playing(const Playlist::File& file, const std::string& path);
// The title for the desktop's media controls: the tags' title, else name().
std::string title(const Playlist::File& file, const std::string& path);

} // namespace EntryText

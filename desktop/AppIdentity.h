// The names under which the desktop knows the player: its desktop entry, its bus name, the files
// it opens. The installed desktop entry and metainfo say the same (a test compares them).
#pragma once

#include <array>

namespace AppIdentity {

// The desktop entry's id without ".desktop"; also the icon's and the metainfo's name.
inline constexpr char desktopId[] = "io.github.zelwarin.Odtwarzacz";
inline constexpr char name[] = "Odtwarzacz";
inline constexpr char mprisService[] = "org.mpris.MediaPlayer2.odtwarzacz";

// What a file manager may offer to open with the player: the five media types and playlists.
inline constexpr std::array<const char*, 9> mimeTypes = {
    "audio/mpeg",     "audio/x-wav",   "audio/wav",       "audio/x-ms-wma", "video/x-msvideo",
    "video/x-ms-wmv", "audio/x-scpls", "audio/x-mpegurl", "audio/mpegurl"};

} // namespace AppIdentity

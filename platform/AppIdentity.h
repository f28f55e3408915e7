// The names under which the desktop knows the player: its desktop entry, its bus name, its
// stream on the sound server. The installed desktop entry and metainfo say the same, and the
// MIME types of MediaKinds (a test compares them).
#pragma once

namespace AppIdentity {

// The desktop entry's id without ".desktop"; also the icon's and the metainfo's name.
inline constexpr char desktopId[] = "io.github.zelwarin.Odtwarzacz";
inline constexpr char name[] = "Odtwarzacz";
inline constexpr char mprisService[] = "org.mpris.MediaPlayer2.odtwarzacz";

} // namespace AppIdentity

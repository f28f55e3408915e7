#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one list of the files the player takes, told by their names' extensions in any letter
// case: the media it plays and the playlists it reads. The open dialogs' filters, drops, the
// command line, a second start and the MIME types offered over MPRIS all read it here, so that
// a new kind is one more row in the table (MediaKinds.cpp) and nothing else.
namespace MediaKinds {

struct Kind {
    std::string_view name;                    // as people call it: "MP3", "Ogg Vorbis"
    std::vector<std::string_view> extensions; // lower case, with the dot: ".mp3"
    std::vector<std::string_view> mimeTypes;
    bool video = false;
};

// The media kinds, audio before video, in the order the open dialog lists them.
const std::vector<Kind>& media();
// The playlist kinds. Our own format has no extension of its own: it is saved as .pls and told
// from a PLS file by its contents.
const std::vector<Kind>& playlists();

enum class Group { Media, Audio, Video, Playlists };
// The extensions of a group, in the table's order.
std::vector<std::string_view> extensions(Group group);
// The group's extensions as a file dialog's name patterns: "*.mp3 *.wav *.wma".
std::string namePatterns(Group group);
// The MIME types of the media, then of the playlists.
std::vector<std::string_view> mimeTypes();
// The group's names for a sentence, the last joined by the word given: with " i ",
// "MP3, WAV i WMA".
std::string names(Group group, std::string_view lastJoin);

// Bigger than this, a file is almost surely not a playlist (a media file or a log chosen by
// mistake): the playlist window asks before it reads one, and a name from outside is refused.
// A list longer than a large music collection, in any of the formats, stays well below this,
// while a file this size of very short lines already makes millions of entries.
inline constexpr std::uint64_t largestPlaylist = 16u << 20;

// Whether the path's name ends in a media extension.
bool isMedia(std::string_view path);
// Whether the path's name ends in a playlist extension.
bool isPlaylist(std::string_view path);
// Media or playlist.
bool opens(std::string_view path);

} // namespace MediaKinds

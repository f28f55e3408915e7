/*
 * Answers what the player opens from two constant tables, one of media and one of playlists. The
 * group functions pick a table first and then filter its rows with inGroup(), keeping the table's
 * order, while the path tests compare a lowered extension with the rows. The string views handed
 * out point at string literals in the tables, so they stay valid for the whole run, and a row must
 * not be given text that lives shorter.
 */
#include "MediaKinds.h"

#include "AsciiCase.h"
#include "PathText.h"

#include <algorithm>

namespace {

bool inGroup(const MediaKinds::Kind& kind, MediaKinds::Group group) {
    // Only Audio and Video look at the flag. Playlist rows have video set to false and would pass
    // as Audio, so it is the caller's choice of table that keeps playlists and media apart.
    switch (group) {
    case MediaKinds::Group::Audio:
        return !kind.video;
    case MediaKinds::Group::Video:
        return kind.video;
    case MediaKinds::Group::Media:
    case MediaKinds::Group::Playlists:
        return true;
    }
    return false;
}

bool hasExtensionOf(const std::vector<MediaKinds::Kind>& kinds, std::string_view path) {
    // The rows are compared exactly, so the path has to be lowered and the rows written in lower
    // case with the dot: "Film.MKV" gives ".mkv". A name without a dot gives an empty text, which
    // no row holds.
    const std::string extension = AsciiCase::lowered(PathText::extension(path));
    return std::any_of(kinds.begin(), kinds.end(), [&](const MediaKinds::Kind& kind) {
        return std::find(kind.extensions.begin(), kind.extensions.end(), extension) !=
               kind.extensions.end();
    });
}

} // namespace

// The MIME types are those shared-mime-info gives the extensions, and the older names still in
// use, so that a file manager offers the player for whatever it calls the file. ASF is what
// `file` says of WMA and WMV alike; its own extension opens as video, as WMV does.
const std::vector<MediaKinds::Kind>& MediaKinds::media() {
    // The order of the rows is the order in which dialogs and sentences show them.
    static const std::vector<Kind> kinds = {
        {"MP3", {".mp3"}, {"audio/mpeg"}, false},
        {"WAV", {".wav"}, {"audio/x-wav", "audio/wav"}, false},
        {"WMA", {".wma"}, {"audio/x-ms-wma"}, false},
        {"FLAC", {".flac"}, {"audio/flac", "audio/x-flac"}, false},
        {"Ogg Vorbis",
         {".ogg", ".oga"},
         {"audio/ogg", "audio/x-vorbis+ogg", "audio/vorbis"},
         false},
        {"Opus", {".opus"}, {"audio/x-opus+ogg"}, false},
        {"M4A/AAC",
         {".m4a", ".aac"},
         {"audio/mp4", "audio/x-m4a", "audio/aac", "audio/x-aac"},
         false},
        {"MKA", {".mka"}, {"audio/x-matroska"}, false},
        {"AIFF", {".aiff", ".aif"}, {"audio/x-aiff"}, false},
        {"WavPack", {".wv"}, {"audio/x-wavpack"}, false},
        {"AVI", {".avi"}, {"video/x-msvideo"}, true},
        {"WMV",
         {".wmv", ".asf"},
         {"video/x-ms-wmv", "video/x-ms-asf", "application/vnd.ms-asf"},
         true},
        {"MP4", {".mp4", ".m4v"}, {"video/mp4", "video/x-m4v"}, true},
        {"MKV", {".mkv"}, {"video/x-matroska"}, true},
        {"WebM", {".webm"}, {"video/webm"}, true},
    };
    return kinds;
}

// Playlists as systems see them: M3U under each name that shared-mime-info and browsers use.
const std::vector<MediaKinds::Kind>& MediaKinds::playlists() {
    static const std::vector<Kind> kinds = {
        {"PLS", {".pls"}, {"audio/x-scpls"}, false},
        {"M3U",
         {".m3u", ".m3u8"},
         {"audio/x-mpegurl", "audio/mpegurl", "application/vnd.apple.mpegurl",
          "application/x-mpegurl"},
         false},
    };
    return kinds;
}

std::vector<std::string_view> MediaKinds::extensions(Group group) {
    std::vector<std::string_view> found;
    // Group::Media takes in both audio and video but no playlists; a caller that wants both has to
    // ask twice.
    for (const Kind& kind : group == Group::Playlists ? playlists() : media())
        if (inGroup(kind, group))
            found.insert(found.end(), kind.extensions.begin(), kind.extensions.end());
    return found;
}

std::string MediaKinds::namePatterns(Group group) {
    std::string patterns;
    for (const std::string_view extension : extensions(group)) {
        // The space goes before each pattern but the first, so none is left at the end: Playlists
        // gives "*.pls *.m3u *.m3u8".
        if (!patterns.empty())
            patterns += ' ';
        patterns += '*';
        patterns += extension;
    }
    return patterns;
}

std::vector<std::string_view> MediaKinds::mimeTypes() {
    std::vector<std::string_view> types;
    for (const auto* kinds : {&media(), &playlists()})
        for (const Kind& kind : *kinds)
            types.insert(types.end(), kind.mimeTypes.begin(), kind.mimeTypes.end());
    return types;
}

std::string MediaKinds::names(Group group, std::string_view lastJoin) {
    std::vector<std::string_view> named;
    for (const Kind& kind : group == Group::Playlists ? playlists() : media())
        if (inGroup(kind, group))
            named.push_back(kind.name);
    std::string sentence;
    for (std::size_t i = 0; i < named.size(); ++i) {
        // lastJoin replaces the comma before the last name and must bring its own spaces. With " i
        // ", the five video names give "AVI, WMV, MP4, MKV i WebM", and the two playlist names,
        // joined once, give "PLS i M3U".
        if (i > 0)
            sentence += i + 1 == named.size() ? lastJoin : std::string_view(", ");
        sentence += named[i];
    }
    return sentence;
}

bool MediaKinds::isMedia(std::string_view path) {
    return hasExtensionOf(media(), path);
}

bool MediaKinds::isPlaylist(std::string_view path) {
    return hasExtensionOf(playlists(), path);
}

bool MediaKinds::opens(std::string_view path) {
    return isMedia(path) || isPlaylist(path);
}

#include "MediaKinds.h"

#include "AsciiCase.h"
#include "PathText.h"

#include <algorithm>

namespace {

bool inGroup(const MediaKinds::Kind& kind, MediaKinds::Group group) {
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
    const std::string extension = AsciiCase::lowered(PathText::extension(path));
    return std::any_of(kinds.begin(), kinds.end(), [&](const MediaKinds::Kind& kind) {
        return std::find(kind.extensions.begin(), kind.extensions.end(), extension) !=
               kind.extensions.end();
    });
}

} // namespace

const std::vector<MediaKinds::Kind>& MediaKinds::media() {
    static const std::vector<Kind> kinds = {
        {{".mp3"}, {"audio/mpeg"}, false},     {{".wav"}, {"audio/x-wav", "audio/wav"}, false},
        {{".wma"}, {"audio/x-ms-wma"}, false}, {{".avi"}, {"video/x-msvideo"}, true},
        {{".wmv"}, {"video/x-ms-wmv"}, true},
    };
    return kinds;
}

const std::vector<MediaKinds::Kind>& MediaKinds::playlists() {
    static const std::vector<Kind> kinds = {
        {{".pls"}, {"audio/x-scpls"}, false},
        {{".m3u", ".m3u8"}, {"audio/x-mpegurl", "audio/mpegurl"}, false},
    };
    return kinds;
}

std::vector<std::string_view> MediaKinds::extensions(Group group) {
    std::vector<std::string_view> found;
    for (const Kind& kind : group == Group::Playlists ? playlists() : media())
        if (inGroup(kind, group))
            found.insert(found.end(), kind.extensions.begin(), kind.extensions.end());
    return found;
}

std::string MediaKinds::namePatterns(Group group) {
    std::string patterns;
    for (const std::string_view extension : extensions(group)) {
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

bool MediaKinds::isMedia(std::string_view path) {
    return hasExtensionOf(media(), path);
}

bool MediaKinds::isPlaylist(std::string_view path) {
    return hasExtensionOf(playlists(), path);
}

bool MediaKinds::opens(std::string_view path) {
    return isMedia(path) || isPlaylist(path);
}

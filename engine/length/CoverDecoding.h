#pragma once

#include <string>

// libavformat decodes a stream whose details its header leaves out, a file's cover among them
// (avformat_find_stream_info, which the length reader and mpv call for most formats): a small
// PNG can decode to gigabytes. Neither a length nor the sound needs the cover decoded, and the
// player shows covers its own way, bounded (CoverArt).
class CoverDecoding {
public:
    // The decoders libavformat may use to learn the streams' details, as its "codec_whitelist"
    // option takes them: all but those of still pictures (a MIME type "image/...").
    static const std::string& detailDecoders();
};

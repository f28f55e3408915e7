/*
 * Builds a comma-separated list of decoder names on first use, leaving out codecs with an image
 * MIME type.
 */
#include "CoverDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string_view>

namespace {

bool isStillPicture(AVCodecID codec) {
    // A codec with no descriptor or no MIME types counts as no picture, so its decoder stays in
    // the list.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    if (!descriptor || !descriptor->mime_types)
        return false;
    for (const char* const* mime = descriptor->mime_types; *mime; ++mime)
        if (std::string_view(*mime).starts_with("image/"))
            return true;
    return false;
}

} // namespace

const std::string& CoverDecoding::detailDecoders() {
    static const std::string names = [] {
        std::string list;
        void* position = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&position)) {
            // The iteration yields encoders too, which are skipped here.
            if (!av_codec_is_decoder(codec) || isStillPicture(codec->id))
                continue;
            if (!list.empty())
                list += ',';
            list += codec->name;
        }
        return list;
    }();
    return names;
}

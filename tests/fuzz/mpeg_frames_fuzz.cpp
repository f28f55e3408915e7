// Feeds arbitrary bytes to the MP3 frame walker: it must never crash or read past the data, and
// a length it gives is a real number of seconds. Inputs run to hundreds of kilobytes, so that
// runs of junk longer than the walker skips and tags between frames are reached too.
#include "engine/length/MpegAudioFrames.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const double seconds =
        MpegAudioFrames::seconds(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!std::isnan(seconds) && (seconds < 0 || !std::isfinite(seconds)))
        std::abort();
    return 0;
}

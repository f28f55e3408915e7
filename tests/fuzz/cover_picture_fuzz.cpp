// Decodes arbitrary bytes as the picture inside a media file or a cover file beside it, as the
// cover's reader does: never a crash or a hang, never more memory than a picture of
// CoverArtPicture::mostPixels, and never larger than the size asked for.
#include "desktop/CoverArtPicture.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int side = 64;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage picture = CoverArtPicture::fromBytes(bytes, side);
    if (picture.width() > side || picture.height() > side)
        std::abort();
    return 0;
}

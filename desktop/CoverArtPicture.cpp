/*
 * Decodes a cover from bytes held in memory, settling everything it can from the header's size
 * before any pixel is decoded. The bytes go through a buffer and a reader, whose limits and target
 * size must be set before the one call that decodes.
 */
#include "CoverArtPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// What the decoder may take: a picture of mostPixels at four bytes each.
constexpr int allocationLimitMb = static_cast<int>(CoverArtPicture::mostPixels * 4 >> 20);

} // namespace

QImage CoverArtPicture::fromBytes(const QByteArray& bytes, int largestSide) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, largestSide);
}

QImage CoverArtPicture::read(QImageReader& reader, int largestSide) {
    reader.setAutoTransform(true);
    reader.setAllocationLimit(allocationLimitMb);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    const bool fits = size.width() <= largestSide && size.height() <= largestSide;
    // Proportions are kept: 1000x600 with largestSide 500 becomes 500x300, while a picture that
    // already fits is never enlarged.
    const QSize shown = fits ? size : size.scaled(largestSide, largestSide, Qt::KeepAspectRatio);
    const bool scaledWhileDecoded = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (!scaledWhileDecoded && qint64{size.width()} * size.height() > mostPixels)
        return {};
    if (scaledWhileDecoded && !fits)
        reader.setScaledSize(shown);
    QImage picture = reader.read();
    // A format without scaled decoding arrives here at full size and is shrunk now.
    if (!picture.isNull() && (picture.width() > largestSide || picture.height() > largestSide))
        picture =
            picture.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

#pragma once

#include <QByteArray>
#include <QImage>

class QImageReader;

// A cover decoded no larger than it is shown. Its size is read from its header first: a picture
// that would decode to more than mostPixels, in a format that cannot be decoded straight to a
// smaller size (PNG, GIF; JPEG can), is refused undecoded, as damage or a trap, never a cover.
class CoverArtPicture {
public:
    static constexpr qint64 mostPixels = 4096 * 4096;

    // The picture, fitted within largestSide x largestSide; null when it cannot be read or is
    // refused.
    static QImage fromBytes(const QByteArray& bytes, int largestSide);

private:
    static QImage read(QImageReader& reader, int largestSide);
};

#pragma once

#include "text/TextEncoding.h"

#include <QObject>

// What the user chose of how the player shows things, kept with the saved state: the windows
// follow it and change it, start-up restores it. GUI thread.
class Preferences : public QObject {
    Q_OBJECT

public:
    // The playlist's columns beyond "Nazwa" and "Długosc:", each one bit; none shown at first.
    enum ExtraColumn {
        TitleColumn = 1 << 0,
        ArtistColumn = 1 << 1,
        AlbumColumn = 1 << 2,
        TrackColumn = 1 << 3,
        YearColumn = 1 << 4,
        GenreColumn = 1 << 5,
        PathColumn = 1 << 6,
    };
    static constexpr int everyExtraColumn = (1 << 7) - 1;

    int extraColumns() const { return extraColumns_; }
    bool shows(ExtraColumn column) const { return (extraColumns_ & column) != 0; }
    // Bits outside the known columns are dropped.
    void setExtraColumns(int columns);
    void setShown(ExtraColumn column, bool shown);

    // The encoding of tags' 8-bit text: Automatic (the detector's choice) unless the user forced
    // one. Set here, it is what the tags read from then on are decoded with (TagText).
    TextEncoding::Encoding tagEncoding() const { return tagEncoding_; }
    void setTagEncoding(TextEncoding::Encoding encoding);

    // Whether long files start again where the user left them (ResumeRule); on at first.
    bool resumesLongFiles() const { return resumesLongFiles_; }
    void setResumesLongFiles(bool on);

signals:
    void changed();
    // Besides changed(): the tags already read are to be decoded again.
    void tagEncodingChanged();

private:
    int extraColumns_ = 0;
    TextEncoding::Encoding tagEncoding_ = TextEncoding::Encoding::Automatic;
    bool resumesLongFiles_ = true;
};

#pragma once

#include <string>

struct AVInputFormat;
class Deadline;
class OpenedFile;

// Picks the demuxer for a file by the rule the player (mpv) uses before it plays anything: the
// start of the file, read in growing steps up to 10 MiB, must match a format with a score of
// at least 26 of 100 (MP3, 24, once the whole stretch is read). libavformat alone settles for
// any score at all in the end, which gave lengths to files that then would not play.
class FormatProbe {
public:
    // The demuxer, or null when none is sure enough. The name counts as mpv counts it (by its
    // extension, for formats that have no other sign).
    static const AVInputFormat* find(const OpenedFile& file, const std::string& name,
                                     const Deadline& deadline);
};

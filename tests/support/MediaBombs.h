#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Files built to exhaust a reader with little on disk: tags of very many frames, a small PNG that
// decodes to gigapixel sizes, a picture frame of tens of megabytes. Made in memory, the same
// bytes every run.
class MediaBombs {
public:
    // An ID3v2 tag (version 2, 3 or 4) of that many TXXX frames, each of a description of its
    // own; unsynchronised as a whole when asked (versions 2 and 3).
    static std::string id3v2Tag(int version, int frames, bool unsynchronised = false);

    // A PNG of side x side transparent black pixels: a few hundred kilobytes that decode to
    // side * side * 4 bytes.
    static std::string blankPng(int side);

    // A small valid PNG (16 x 16) followed by zeros up to the size, as a picture frame holds it.
    static std::string paddedPng(std::size_t size);

    // The FLAC with the picture put in as its front cover (a METADATA_BLOCK_PICTURE).
    static std::string flacWithCover(const std::string& flac, const std::string& png, int side);

    // The MP3 behind an ID3v2.3 tag whose APIC frame holds the picture.
    static std::string mp3WithCover(const std::string& mp3, const std::string& picture);

    // The bombs of the fixtures the player is tested with, each made when asked for: tags of
    // 100,000 frames, a cover of 8000 x 8000, a picture frame of 60 MB.
    enum class Kind { ManyFrames, HugeCover, LargePicture };
    struct File {
        Kind kind;
        const char* name;
        std::function<std::string()> bytes;
    };
    static std::vector<File> files();
};

#pragma once

#include <string>
#include <vector>

// MP3 files for the benchmarks, as a music folder has them: 1 to 20 seconds long, every other one
// VBR without a Xing header (so its length must be counted frame by frame), each with ID3v2 tags
// and a cover inside. Forty are made with
// ffmpeg, the rest are copies of those under names of their own; all are kept between runs in
// ~/.cache/odtwarzacz-bench (or $XDG_CACHE_HOME).
class MediaCorpus {
public:
    struct File {
        std::string path;
        int seconds; // its length as the player shows it
    };

    // The first `count` files of the corpus, made where missing.
    static std::vector<File> files(int count);
    // Reads every byte of the files, so that the page cache holds them, as it does for files the
    // user has just looked at in the file manager.
    static void warm(const std::vector<File>& files);
    static std::string folder();

private:
    static std::string makeOriginal(int seconds, bool vbr);
};

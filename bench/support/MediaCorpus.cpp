/*
 * Builds the corpus on demand: a file's number alone decides its name, length and bit rate mode,
 * so every run gets the same set. Files already there are reused; a missing one is copied from an
 * original, which ffmpeg makes the first time that length and mode are needed.
 */
#include "MediaCorpus.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int longest = 20;

// Halving i gives both files of a CBR and VBR pair the same length: 0 and 1 last 1 s, 38 and 39
// last 20 s, and 40 starts again at 1 s. That makes 20 lengths in two modes, hence forty
// originals.
int secondsOf(int i) {
    return 1 + (i / 2) % longest;
}

bool vbrOf(int i) {
    return i % 2 == 1;
}

} // namespace

std::string MediaCorpus::folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A variable set to nothing counts as unset; without either one the corpus goes to the
    // temporary folder.
    const fs::path base = cache && *cache ? fs::path(cache)
                          : home && *home ? fs::path(home) / ".cache"
                                          : fs::temp_directory_path();
    return (base / "odtwarzacz-bench" / "mp3-2").string();
}

std::string MediaCorpus::makeOriginal(int seconds, bool vbr) {
    const fs::path originals = fs::path(folder()) / "originals";
    const fs::path path = originals / ((vbr ? "vbr-" : "cbr-") + std::to_string(seconds) + ".mp3");
    if (fs::exists(path))
        return path.string();
    fs::create_directories(originals);
    // ffmpeg writes under another name and the file is renamed only on success, so an interrupted
    // run leaves no half-made original that the check above would accept.
    const fs::path partial = path.string() + ".part";
    // A tone over a little noise, so that VBR frames differ in size; ID3v2 tags and a cover of
    // 300 by 300 pixels inside, as a ripped album has them.
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "'sine=frequency=440:sample_rate=44100:duration=" +
        std::to_string(seconds) +
        "' -f lavfi -i 'anoisesrc=r=44100:a=0.05:d=" + std::to_string(seconds) +
        "' -f lavfi -i 'testsrc=size=300x300:duration=1'"
        " -filter_complex '[0][1]amix=inputs=2:duration=first[a]' -map '[a]' -map 2:v"
        " -frames:v 1 -c:v mjpeg -disposition:v attached_pic -id3v2_version 3"
        " -metadata 'title=Utwór " +
        std::to_string(seconds) +
        "' -metadata 'artist=Wykonawca Żółty' -metadata 'album=Płyta' -metadata track=" +
        std::to_string(seconds) + " -metadata date=2024 -ac 1 -c:a libmp3lame " +
        (vbr ? "-q:a 4 -write_xing 0" : "-b:a 64k") + " -f mp3 '" + partial.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make " + path.string());
    fs::rename(partial, path);
    return path.string();
}

std::vector<MediaCorpus::File> MediaCorpus::files(int count) {
    std::vector<File> files;
    files.reserve(static_cast<std::size_t>(count));
    bool announced = false;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "utwor-%06d.mp3", i);
        const fs::path path = fs::path(folder()) / name;
        if (!fs::exists(path)) {
            if (!std::exchange(announced, true))
                std::printf("making the benchmark's MP3 files in %s (once)\n", folder().c_str());
            // The corpus folder exists by now, since the originals' folder lies inside it.
            fs::copy_file(makeOriginal(secondsOf(i), vbrOf(i)), path);
        }
        files.push_back({path.string(), secondsOf(i)});
    }
    return files;
}

void MediaCorpus::warm(const std::vector<File>& files) {
    std::vector<char> buffer(1 << 16);
    for (const File& file : files) {
        std::ifstream in(file.path, std::ios::binary);
        // The last, short read fails and ends the loop, but its bytes have been read by then.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
            ;
    }
}

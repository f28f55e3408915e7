// Writes arbitrary bytes to a file and reads it as the playlist does for a dropped file: its
// length and tags in one open (probing, the ID3v2 frame count, libavformat through our
// descriptor, which also reads the picture inside, the tags, the decode check, the frame walk).
// Nothing may crash or hang, and the tags keep their bound and their text form. Pictures are
// never decoded here: cover_picture_fuzz decodes them.
#include "engine/length/MediaLength.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One file for the whole run, without an extension: the bytes alone decide what it is.
const std::string& scratchFile() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern =
            std::string(folder && *folder ? folder : "/tmp") + "/odtwarzacz-length-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        std::atexit([] { ::unlink(scratchFile().c_str()); });
        return pattern;
    }();
    return path;
}

void writeAll(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written <= 0)
            std::abort();
        done += static_cast<size_t>(written);
    }
    // A time of its own for each input: the engine keeps what it read of a file while its
    // size and modification time stay the same, and an input of the last one's size, written
    // within the same tick of the clock, would be answered from that.
    static long input = 0;
    const timespec times[2] = {{++input, 0}, {input, 0}};
    if (::futimens(fd, times) != 0)
        std::abort();
    ::close(fd);
}

bool withinBound(const std::string& text) {
    return text.size() <= FileTags::longestText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeAll(scratchFile(), data, size);
    const MediaLength::Description read = MediaLength::describe(scratchFile());
    if (read.seconds < MediaLength::unreadable)
        std::abort(); // the file is there
    const FileTags& tags = read.tags;
    for (const std::string* text :
         {&tags.title, &tags.artist, &tags.album, &tags.track, &tags.year, &tags.genre})
        if (!withinBound(*text))
            std::abort();
    // The text form the engine hands the tags over in reads back as it was written.
    if (FileTags::fromLines(tags.lines()).lines() != tags.lines())
        std::abort();
    return 0;
}

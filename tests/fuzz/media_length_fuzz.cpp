// Writes arbitrary bytes to a file and asks for its length, as the playlist does for a dropped
// file: the whole reader (probing, libavformat through our descriptor, the decode check, the
// frame walk) must never crash or hang, and a length it gives is a real number of seconds.
#include "engine/length/MediaLength.h"

#include <fcntl.h>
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
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeAll(scratchFile(), data, size);
    const std::optional<double> seconds = MediaLength::measure(scratchFile());
    if (seconds && !(*seconds > 0 && std::isfinite(*seconds)))
        std::abort();
    return 0;
}

/*
 * Reads a regular file whole and replaces a file in one step. Reading opens the file first and
 * then asks the open descriptor what it is, so the answer holds for the file the bytes come from.
 * Replacing writes to a temporary file in the target's own folder and renames it over the target,
 * so until the rename the old content stands under the name. The helpers turn errno into a
 * FileError, and Descriptor closes what is open when one is thrown.
 */
#include "DiskFile.h"

#include "FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

[[noreturn]] void fail(int error) {
    throw FileError::fromErrno(error);
}

// Closes the descriptor when it goes out of scope, unless closed already.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // A close can report a write that failed late, so its result is handed back. The number is
    // forgotten even on failure, or the destructor would close it again when it may already belong
    // to another file.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// One write may take fewer bytes than it was given: when 4 of 10 are taken, the view shrinks to
// the other 6 and the loop goes on. An interrupted write is tried again.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// The file that a save really replaces: where a link points, or the path itself.
std::filesystem::path saveTarget(const std::string& path) {
    // A file not saved before has no canonical path, and that is no error here. The absolute path
    // then gives a bare file name a parent folder, which replace() needs.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? std::filesystem::absolute(path) : resolved;
}

} // namespace

std::string DiskFile::read(const std::string& path) {
    // Not blocking: a FIFO or a device chosen by mistake must not freeze the window.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        fail(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        fail(errno);
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError("to nie jest zwykły plik");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void DiskFile::replace(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target = saveTarget(path);
    // In the same folder, since a rename cannot cross file systems. For "/a/list" the template is
    // "/a/.list.XXXXXX", and mkstemp writes the real name into the string.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        fail(errno);
    try {
        struct stat existing {};
        if (::stat(target.c_str(), &existing) == 0) {
            if (S_ISDIR(existing.st_mode))
                fail(EISDIR);
            ::fchmod(file.get(), existing.st_mode & 07777);
        } else {
            // The mask can only be read by setting it, so it is put back at once. mkstemp makes
            // files private to the owner; with a mask of 022 this one becomes 0644, as a newly
            // created file would.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(file.get(), 0666 & ~mask);
        }
        writeAll(file.get(), bytes);
        // The bytes must be on the disk before the rename, or a crash could leave the name on a
        // file without its content.
        if (::fsync(file.get()) != 0 || file.close() != 0)
            fail(errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            fail(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk with its folder.
    Descriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here is not told, since the new file already stands under its name.
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

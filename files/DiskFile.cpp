#include "DiskFile.h"

#include "DescriptorIo.h"
#include "FileError.h"
#include "InPlaceWrite.h"
#include "SaveTarget.h"
#include "StaleTemporaries.h"
#include "TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

[[noreturn]] void fail(int error) {
    throw FileError::fromErrno(error);
}

[[noreturn]] void notRegular() {
    throw FileError(FileError::Reason::NotRegularFile);
}

void requireRegular(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    if (!S_ISREG(info.st_mode))
        notRegular();
}

// The folder's permission is enough for a rename, so the file's own is asked for here, as
// the system would ask it of a write into the file.
void requireWritable(int folder, const std::string& name, const struct stat& info) {
    if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0)
        return;
    if (errno != EACCES)
        fail(errno);
    if (info.st_uid == ::geteuid() && !(info.st_mode & S_IWUSR))
        throw FileError(FileError::Reason::ReadOnlyFile, EACCES);
    throw FileError(FileError::Reason::NotWritable, EACCES);
}

// The file the save will replace, or nothing when it is to be created.
std::optional<struct stat> existingFile(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(errno);
    }
    requireRegular(info);
    requireWritable(folder, name, info);
    return info;
}

// Gives the new file the old one's owner, group and permissions; false when this user may not
// give that owner or group.
bool takeOver(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        fail(errno);
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (errno == EPERM)
            return false;
        fail(errno);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        fail(errno);
    return true;
}

// Writes the bytes to a new file and renames it over the target; false, with nothing changed,
// when the new file could not take the old one's owner.
bool writeBeside(int folder, const std::string& name, const std::optional<struct stat>& old,
                 std::string_view bytes) {
    TemporaryFile file = TemporaryFile::create(folder, name, old ? 0600 : 0666);
    if (old && !takeOver(file.fd(), *old))
        return false;
    DescriptorIo::writeAt(file.fd(), bytes, 0);
    DescriptorIo::finish(file.fd(), bytes.size());
    file.renameOver(name);
    return true;
}

// Not blocking: a FIFO or a device chosen by mistake must not freeze the window.
Descriptor openRegular(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        fail(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        fail(errno);
    requireRegular(info);
    return file;
}

} // namespace

std::string DiskFile::read(const std::string& path) {
    const Descriptor file = openRegular(path);
    return DescriptorIo::readAll(file.get());
}

std::uint64_t DiskFile::size(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        fail(errno);
    requireRegular(info);
    return static_cast<std::uint64_t>(info.st_size);
}

std::string DiskFile::readAt(const std::string& path, std::uint64_t offset, std::size_t length) {
    const Descriptor file = openRegular(path);
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        const ssize_t count =
            ::pread(file.get(), bytes.data() + got, length - got, static_cast<off_t>(offset + got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(errno);
        if (count == 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    bytes.resize(got);
    return bytes;
}

void DiskFile::replace(const std::string& path, std::string_view bytes) {
    const SaveTarget target = SaveTarget::of(path);
    const Descriptor folder(::open(target.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        fail(errno);
    const std::optional<struct stat> old = existingFile(folder.get(), target.name());
    const bool linked = old && old->st_nlink > 1;
    if (linked || !writeBeside(folder.get(), target.name(), old, bytes))
        InPlaceWrite::write(folder.get(), target.name(), bytes);
    // The rename itself reaches the disk with its folder.
    ::fsync(folder.get());
    StaleTemporaries::clear(folder.get(), target.name());
}

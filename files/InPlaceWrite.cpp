#include "InPlaceWrite.h"

#include "DescriptorIo.h"
#include "FileError.h"
#include "TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

[[noreturn]] void putBack(int file, TemporaryFile& backup, std::uint64_t length,
                          const FileError& failure) {
    try {
        DescriptorIo::copy(backup.fd(), file);
        DescriptorIo::finish(file, length);
    } catch (const FileError&) {
        backup.keep();
        throw failure.withKeptCopy(backup.name());
    }
    throw failure;
}

} // namespace

void InPlaceWrite::write(int folder, const std::string& target, std::string_view bytes) {
    const Descriptor file(
        ::openat(folder, target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        throw FileError::fromErrno(errno);
    TemporaryFile backup = TemporaryFile::create(folder, target, 0600);
    const std::uint64_t oldLength = DescriptorIo::copy(file.get(), backup.fd());
    DescriptorIo::finish(backup.fd(), oldLength);
    // The new contents whole on the disk before the file is touched: a full disk fails here,
    // with the file as it was, and a kill while the file is written leaves them whole beside it.
    TemporaryFile fresh = TemporaryFile::create(folder, target, 0600);
    DescriptorIo::writeAt(fresh.fd(), bytes, 0);
    DescriptorIo::finish(fresh.fd(), bytes.size());
    try {
        DescriptorIo::writeAt(file.get(), bytes, 0);
        DescriptorIo::finish(file.get(), bytes.size());
    } catch (const FileError& failure) {
        putBack(file.get(), backup, oldLength, failure);
    }
}

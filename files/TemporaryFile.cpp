#include "TemporaryFile.h"

#include "FileError.h"
#include "TemporaryName.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// Names drawn before giving up; a clash of six random letters is already rare.
constexpr int attempts = 100;

size_t longestName(int folder) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

} // namespace

TemporaryFile TemporaryFile::create(int folder, const std::string& target, mode_t mode) {
    const size_t longest = longestName(folder);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string name = TemporaryName::make(target, TemporaryName::randomUnique(), longest);
        Descriptor file(::openat(folder, name.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (file.valid()) {
            // A file system without locks still saves; only the clearing of leftovers is lost.
            ::flock(file.get(), LOCK_EX | LOCK_NB);
            return TemporaryFile(folder, std::move(name), std::move(file));
        }
        if (errno != EEXIST)
            throw FileError::fromErrno(errno);
    }
    throw FileError::fromErrno(EEXIST);
}

TemporaryFile::~TemporaryFile() {
    if (folder_ >= 0)
        ::unlinkat(folder_, name_.c_str(), 0);
}

void TemporaryFile::renameOver(const std::string& target) {
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
        throw FileError::fromErrno(errno);
    folder_ = -1;
}

#include "StateFile.h"

#include "SavedStateText.h"
#include "core/files/DiskFile.h"
#include "core/files/FileError.h"
#include "core/files/SetAside.h"
#include "core/files/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Far more than the state of any real playlist (a million entries); anything bigger is not
// ours and is not read into memory.
constexpr std::uint64_t largestState = 256u << 20;

// The file's bytes, or nothing when there is no regular file there to read.
std::optional<std::string> contents(const std::string& file) {
    try {
        if (DiskFile::size(file) > largestState)
            return std::string(); // too big to be ours: read as a file that is not a state
        return DiskFile::read(file);
    } catch (const std::exception&) { // missing, unreadable, or too big for memory
        return std::nullopt;
    }
}

// A save must not write over a file that is not a state file. Its first bytes are enough to
// tell: a file of ours damaged later is found when it is read at a start.
bool foreignFileAt(const std::string& file) {
    const std::string_view header = SavedStateText::header;
    std::string start(header.size(), '\0');
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A link that leads nowhere would have the save create whatever it names, anywhere.
        struct stat link {};
        return errno != ENOENT || (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::pread(fd, start.data(), start.size(), 0) : -1;
    ::close(fd);
    if (regular && info.st_size == 0)
        return false; // nothing to keep
    return got != static_cast<ssize_t>(start.size()) || start != header;
}

} // namespace

std::string StateFile::path() {
    return UserFolders::playerConfig() + "/state";
}

SavedState StateFile::load() {
    return load(path());
}

SavedState StateFile::load(const std::string& file) {
    const std::optional<std::string> text = contents(file);
    return text ? SavedStateText::parse(*text).value_or(SavedState{}) : SavedState{};
}

SavedState StateFile::take() {
    return take(path());
}

SavedState StateFile::take(const std::string& file) {
    const std::optional<std::string> text = contents(file);
    if (!text)
        return {};
    if (std::optional<SavedState> state = SavedStateText::parse(*text))
        return std::move(*state);
    try {
        SetAside::move(file, asideSuffix);
    } catch (const FileError&) {
        return {}; // a folder where it cannot be renamed takes no save either
    }
    return SavedStateText::recover(*text);
}

std::optional<FileLock> StateFile::claim() {
    return claim(path());
}

std::optional<FileLock> StateFile::claim(const std::string& file) {
    try {
        UserFolders::makeFoldersTo(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
    return FileLock::take(file + ".lock");
}

void StateFile::save(const SavedState& state) {
    save(state, path());
}

void StateFile::save(const SavedState& state, const std::string& file) {
    UserFolders::makeFoldersTo(file);
    if (foreignFileAt(file))
        SetAside::move(file, asideSuffix);
    DiskFile::replace(file, SavedStateText::format(state));
}

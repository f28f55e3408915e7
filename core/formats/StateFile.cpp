#include "StateFile.h"

#include "SavedStateText.h"
#include "files/DiskFile.h"
#include "files/FileError.h"
#include "files/SaveTarget.h"
#include "files/SetAside.h"
#include "files/TemporaryName.h"
#include "files/UserFolders.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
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

std::size_t commonStart(std::string_view a, std::string_view b) {
    const auto differ =
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin());
    return static_cast<std::size_t>(differ.first - a.begin());
}

// A save written in place (a file with other links) that a kill cut short leaves the file torn:
// the new contents' start, then the old ones'. Both lie whole beside it (InPlaceWrite); the new
// ones are those whose start the torn file shares the longest.
std::optional<std::string> wholeSaveBeside(const std::string& file, std::string_view torn) {
    std::optional<SaveTarget> target;
    try {
        target = SaveTarget::of(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(target->folder().c_str()),
                                                      ::closedir);
    if (!listing)
        return std::nullopt;
    std::optional<std::string> best;
    std::size_t bestStart = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (!TemporaryName::isOursFor(entry->d_name, target->name()))
            continue;
        std::optional<std::string> text = contents(target->folder() + "/" + entry->d_name);
        if (!text || !SavedStateText::parse(*text))
            continue;
        const std::size_t start = commonStart(*text, torn);
        if (!best || start > bestStart) {
            bestStart = start;
            best = std::move(text);
        }
    }
    return best;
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
    if (std::optional<std::string> whole = wholeSaveBeside(file, *text)) {
        try {
            DiskFile::replace(file, *whole); // in place where the file has other links
            return *SavedStateText::parse(*whole);
        } catch (const FileError&) {
            // set aside below, as any torn file
        }
    }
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
    return claimOrWhyNot(file).lock;
}

StateFile::Claim StateFile::claimOrWhyNot(const std::string& file) {
    Claim claim;
    try {
        UserFolders::makeFoldersTo(file);
    } catch (const FileError& error) {
        claim.error = error.code();
        return claim;
    }
    int error = 0;
    claim.lock = FileLock::take(file + ".lock", &error);
    if (!claim.lock) {
        claim.heldByAnother = error == EWOULDBLOCK;
        claim.error = error;
    }
    return claim;
}

StateFile::FolderLook StateFile::lookAtFolderOf(const std::string& file) {
    FolderLook look;
    const std::size_t slash = file.rfind('/');
    look.folder =
        slash == std::string::npos ? "." : file.substr(0, std::max<std::size_t>(slash, 1));
    struct stat info {};
    if (::stat(look.folder.c_str(), &info) != 0)
        return look;
    look.notAFolder = !S_ISDIR(info.st_mode);
    if (info.st_uid != ::geteuid()) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        look.foreignOwner =
            ::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
                    found->pw_name
                ? found->pw_name
                : std::to_string(info.st_uid);
    }
    return look;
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

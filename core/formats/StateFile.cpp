#include "StateFile.h"

#include "SavedStateText.h"
#include "core/files/DiskFile.h"
#include "core/files/FileError.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Far more than the state of any real playlist (a million entries); anything bigger is not
// ours and is not read into memory.
constexpr std::uint64_t largestState = 256u << 20;

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string configFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return homeFolder() + "/.config";
}

// Makes each missing folder on the way to the file.
void makeFolders(const std::string& file) {
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError::fromErrno(errno);
    }
}

} // namespace

std::string StateFile::path() {
    return configFolder() + "/odtwarzacz/state";
}

SavedState StateFile::load() {
    return load(path());
}

SavedState StateFile::load(const std::string& file) {
    try {
        if (DiskFile::size(file) > largestState)
            return {};
        return SavedStateText::parse(DiskFile::read(file)).value_or(SavedState{});
    } catch (const std::exception&) { // unreadable, or too big for memory
        return {};
    }
}

void StateFile::save(const SavedState& state) {
    save(state, path());
}

void StateFile::save(const SavedState& state, const std::string& file) {
    makeFolders(file);
    DiskFile::replace(file, SavedStateText::format(state));
}

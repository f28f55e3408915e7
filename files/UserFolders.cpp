/*
 * Works out the player's folders from the environment, with the account database as a fallback for
 * the home folder, and makes missing folders on request. The path functions only build text: a
 * caller about to write there has to call makeFoldersTo first.
 */
#include "UserFolders.h"

#include "FileError.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

std::string baseFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* set = std::getenv(variable); set && set[0] == '/')
        return set;
    return UserFolders::home() + fallbackUnderHome;
}

} // namespace

std::string UserFolders::home() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    // The entry's strings lie in the buffer, so pw_dir is copied into the returned string before
    // the buffer goes. An unknown user gives 0 with found left null, hence both checks.
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string UserFolders::playerConfig() {
    return baseFolder("XDG_CONFIG_HOME", "/.config") + "/odtwarzacz";
}

std::string UserFolders::playerCache() {
    return baseFolder("XDG_CACHE_HOME", "/.cache") + "/odtwarzacz";
}

void UserFolders::makeFoldersTo(const std::string& path) {
    // The search starts at 1 to pass over the root's slash: "/a/b/c" makes "/a", then "/a/b".
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError::fromErrno(errno);
    }
}

/*
 * Picks the folder from the environment: the runtime folder if it passes isPrivate(), else a
 * per-user one under the temporary folder, held to the same test.
 */
#include "RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::optional<std::string> RuntimeFolder::locate() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temporary = std::getenv("TMPDIR");
    // A relative TMPDIR counts as unset, since the result would depend on the working directory.
    return locate(runtime ? runtime : "", temporary && *temporary == '/' ? temporary : "/tmp");
}

std::optional<std::string> RuntimeFolder::locate(const std::string& runtimeDir,
                                                 const std::string& temporary) {
    if (runtimeDir.starts_with('/') && isPrivate(runtimeDir))
        return runtimeDir;
    const std::string own = temporary + "/odtwarzacz-" + std::to_string(::getuid());
    // mkdir never follows a link at the path; whatever is there already is checked below.
    ::mkdir(own.c_str(), 0700);
    if (isPrivate(own))
        return own;
    return std::nullopt;
}

bool RuntimeFolder::isPrivate(const std::string& folder) {
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder fails S_ISDIR. Mode 0750 fails as well:
    // 0750 & 077 leaves 050.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

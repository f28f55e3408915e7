#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// The one rule for what the player opens as a media file, whoever named it (a drop, a playlist
// line, the command line, a second start, D-Bus): a regular file, reached by a path that, once
// every symbolic link on it is followed, lies outside the kernel's own trees (/proc, /sys,
// /dev). Files there may look regular (/proc/self/mem does) and reading them is never playing
// music; a link to one is refused as the file itself is.
class MediaFile {
public:
    enum class Kind {
        Media,      // a regular file outside the kernel's trees
        Missing,    // nothing there, or it could not be looked at (error tells why)
        Folder,     //
        NotRegular, // a device, a pipe, a socket
        System,     // inside /proc, /sys or /dev, whatever it looks like
    };
    struct Look {
        Kind kind = Kind::Missing;
        int error = 0;       // with Missing: the errno of the failed look
        struct stat info {}; // with every kind but Missing
    };

    // Looks at the path (links followed) without opening it.
    static Look look(const std::string& path);

    // Opens a media file for reading, closed on exec, never blocking on a FIFO or a device that
    // took its name after the look and never following a link swapped in for its last part: the
    // descriptor, whose file is checked again once open, or -1 (errno set).
    static int openForReading(const std::string& path, struct stat& info);

    // Whether a path with no links, "." or ".." left on it lies in one of the kernel's trees.
    static bool inKernelTree(std::string_view resolvedPath);
    // Whether the path, its links followed, does (a folder's, say).
    static bool leadsIntoKernelTree(const std::string& path);

private:
    static Kind kindOf(const struct stat& info);
    static bool resolve(const std::string& path, std::string& resolved, int& error);
};

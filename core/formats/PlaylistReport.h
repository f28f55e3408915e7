#pragma once

#include "PlaylistContents.h"
#include "files/FileError.h"

#include <cstddef>
#include <optional>
#include <string>

// What the user is to hear of a playlist file read for the list: that it could not be read at
// all, or how many of its entries were left out and why. The messages module words it.
struct PlaylistReport {
    std::string path;
    std::optional<FileError> failure; // the file was not read
    std::size_t skippedUrls = 0;      // as in PlaylistContents
    std::size_t skippedLongLines = 0;

    static PlaylistReport of(const std::string& path, const PlaylistContents& contents) {
        return {path, std::nullopt, contents.skippedUrls, contents.skippedLongLines};
    }
    static PlaylistReport of(const std::string& path, const FileError& failure) {
        return {path, failure, 0, 0};
    }
    // Whether there is anything to tell: a file read whole says nothing.
    bool worthTelling() const { return failure || skippedUrls > 0 || skippedLongLines > 0; }
};

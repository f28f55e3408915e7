#pragma once

#include <string>

// The file a save really writes: the one at the end of a chain of symbolic links, so that a
// link stays a link and its target gets the new contents. A dangling link names the file to
// create.
class SaveTarget {
public:
    // Throws FileError for a chain of links too long to follow (or a loop).
    static SaveTarget of(const std::string& path);

    const std::string& folder() const { return folder_; } // "." for a bare name
    const std::string& name() const { return name_; }     // one path component, never empty

private:
    SaveTarget(std::string folder, std::string name)
        : folder_(std::move(folder)), name_(std::move(name)) {}

    std::string folder_;
    std::string name_;
};

/*
 * Makes a uniquely named folder and removes it with all its contents on destruction.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <stdexcept>

ScratchFolder::ScratchFolder(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("odtwarzacz-" + name + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's in place.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no scratch folder");
    root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

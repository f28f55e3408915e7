#pragma once

#include <filesystem>
#include <string>

// A folder of one benchmark's own under the temporary folder, gone with it.
class ScratchFolder {
public:
    // Named after what it is for: odtwarzacz-NAME-XXXXXX.
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return root_ / name; }

private:
    std::filesystem::path root_;
};

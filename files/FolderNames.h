#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The names in a folder that a test takes, read through an open descriptor of the folder (which
// stays open and unmoved). Nothing when the folder cannot be listed.
class FolderNames {
public:
    static std::vector<std::string> matching(int folder,
                                             const std::function<bool(std::string_view)>& take);
};

#pragma once

#include <string>
#include <vector>

// Which paths name something that is not a media file by MediaFile's rule: a folder, a device, a
// pipe, a file in the kernel's trees (symbolic links followed). A path with nothing at it is not
// one of them.
//
// A drop of thousands of files mostly comes from one folder. One stat per path cost the window a
// tenth of a second on a drop of 10,000; one read of the folder's listing, which tells each
// entry's kind, costs a few system calls. Folders that hold few of the paths, or far more
// entries than are asked about, are still asked path by path.
class RegularFiles {
public:
    // For each path, whether something other than a regular file is there.
    static std::vector<bool> notRegular(const std::vector<std::string>& paths);

    // Paths of one folder from which on its listing is read instead.
    static constexpr std::size_t listingFrom = 64;
};

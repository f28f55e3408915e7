#include "FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

std::vector<std::string> FolderNames::matching(int folder,
                                               const std::function<bool(std::string_view)>& take) {
    std::vector<std::string> names;
    // A copy of its own for the listing to close; dup() would leave it open to programs started
    // meanwhile.
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), ::closedir);
    if (!entries) {
        ::close(listing);
        return names;
    }
    ::rewinddir(entries.get());
    while (const dirent* entry = ::readdir(entries.get())) {
        if (take(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    return names;
}

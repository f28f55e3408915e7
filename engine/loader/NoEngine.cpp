#include "NoEngine.h"

#include <sys/stat.h>

int NoEngine::load() {
    ++medium_;
    open_ = true;
    return -1;
}

void NoEngine::play() const {
    if (open_)
        PostMessageA(window_, MM_MCINOTIFY, MCI_NOTIFY_FAILURE, medium_);
}

int NoEngine::lengthOrError(const char* path) {
    struct stat info {};
    if (!path || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return -2;
    return -1;
}

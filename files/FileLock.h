#pragma once

#include "Descriptor.h"

#include <optional>
#include <string>

// An exclusive lock on a file, held for as long as this object lives. The kernel lets go of it
// when its holder ends, however it ends, so a lock left by a killed program is never in the way.
class FileLock {
public:
    // Takes the lock on the file at the path, making the file (for the user alone) when it is
    // missing; nothing when another holds the lock or the file cannot be opened. The error, when
    // asked for, tells which: EWOULDBLOCK for a lock another holds, else why the file could not
    // be opened or locked.
    static std::optional<FileLock> take(const std::string& path, int* error = nullptr);

private:
    explicit FileLock(Descriptor file) : file_(std::move(file)) {}

    Descriptor file_;
};

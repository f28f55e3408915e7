#pragma once

#include "Descriptor.h"

#include <sys/types.h>

#include <string>

// A new file beside a save's target, under a TemporaryName. It holds an exclusive lock for as
// long as it is open: a later save that finds the file tells by the lock whether its writer
// still lives (see StaleTemporaries). Unless it took the target's place or was kept, its name
// is removed when it goes out of scope.
class TemporaryFile {
public:
    // Creates the file in the folder (an open descriptor) with these permissions, less the
    // umask. Throws FileError with the system's error number.
    static TemporaryFile create(int folder, const std::string& target, mode_t mode);

    TemporaryFile(TemporaryFile&&) = default;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    int fd() const { return file_.get(); }
    const std::string& name() const { return name_; }

    // Puts the file in place of the target, atomically. Throws FileError.
    void renameOver(const std::string& target);
    // Leaves the file on the disk when it goes out of scope.
    void keep() { folder_ = -1; }

private:
    TemporaryFile(int folder, std::string name, Descriptor file)
        : folder_(folder), name_(std::move(name)), file_(std::move(file)) {}

    int folder_; // -1 once the name is no longer ours to remove
    std::string name_;
    Descriptor file_;
};

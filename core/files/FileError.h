#pragma once

#include "text/ErrnoText.h"

#include <stdexcept>
#include <string>

// A file could not be read or written; the text says why, in Polish, for the user.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& reason, int code = 0)
        : std::runtime_error(reason), code_(code) {}

    // The failure of a system call, told by its error number.
    static FileError fromErrno(int error) { return FileError(ErrnoText::polish(error), error); }

    // The system's error number behind the failure; 0 when the reason is one of our own checks.
    int code() const { return code_; }

private:
    int code_;
};

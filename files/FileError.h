#pragma once

#include <stdexcept>
#include <string>

// A file could not be read or written. It says what went wrong, not how to say it: the
// messages module words it for the user, so that a window and the terminal tell the same.
// what() is a short English note for logs and test failures, never shown to the user.
class FileError : public std::runtime_error {
public:
    enum class Reason {
        System,         // a system call failed; code() tells why
        NotRegularFile, // a FIFO, a device or a socket where a file was wanted
        ReadOnlyFile,   // the user's own file, marked read-only
        NotWritable,    // a file this user may not write
    };

    explicit FileError(Reason reason, int code = 0, std::string keptCopy = {});

    // The failure of a system call, told by its error number.
    static FileError fromErrno(int error) { return FileError(Reason::System, error); }

    // The same failure, after which the file's old contents were kept in a file of this name
    // beside it.
    FileError withKeptCopy(const std::string& name) const {
        return FileError(reason_, code_, name);
    }

    Reason reason() const { return reason_; }
    // The system's error number behind the failure; 0 when the reason is one of our own checks.
    int code() const { return code_; }
    // The name of the copy of the old contents left beside the file; empty when none was.
    const std::string& keptCopy() const { return keptCopy_; }

private:
    Reason reason_;
    int code_;
    std::string keptCopy_;
};

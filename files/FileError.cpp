/*
 * Builds the error's short note from the reason, adding the system's number for System alone and
 * the kept copy's name when there is one.
 */
#include "FileError.h"

#include <utility>

namespace {

std::string note(FileError::Reason reason, int code, const std::string& keptCopy) {
    std::string text;
    switch (reason) {
    case FileError::Reason::System:
        text = "system error " + std::to_string(code);
        break;
    case FileError::Reason::NotRegularFile:
        text = "not a regular file";
        break;
    case FileError::Reason::ReadOnlyFile:
        text = "read-only file";
        break;
    case FileError::Reason::NotWritable:
        text = "no permission to write the file";
        break;
    }
    if (!keptCopy.empty())
        text += "; old contents kept in " + keptCopy;
    return text;
}

} // namespace

// The base is initialized first, so note() reads keptCopy before it is moved into the member.
FileError::FileError(Reason reason, int code, std::string keptCopy)
    : std::runtime_error(note(reason, code, keptCopy)), reason_(reason), code_(code),
      keptCopy_(std::move(keptCopy)) {}

#pragma once

#include <stdexcept>
#include <string>

// A file could not be read or written; the text says why, in Polish, for the user.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& reason) : std::runtime_error(reason) {}
};

#pragma once

#include <stdexcept>
#include <string>

// The framework's own error kind: its text is shown as it stands in the error box. Any other
// error reaching the loop is shown with a generic text (see ErrorBox).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

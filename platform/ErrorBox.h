#pragma once

#include <QString>

#include <exception>
#include <string>

// Shows an error that escaped an event handler, the way the framework's loop does.
class ErrorBox {
public:
    // The text for an error: an Exception's own message, with "." appended when its last
    // character sorts after "."; for any other kind of error a generic text.
    static QString textFor(std::exception_ptr error);
    static QString textForMessage(const std::string& message);
    static void show(std::exception_ptr error);
};

#pragma once

#include "UnixSocket.h"

#include <chrono>
#include <string>

// The second start's side of the channel: plain sockets, no application object, so that a
// second start hands its files over and ends before it would have drawn a window.
class HandoverClient {
public:
    enum class Result {
        Delivered, // the running player took the message
        NoPlayer,  // no one listened before the deadline
        NoAnswer,  // someone listened but did not take it
    };

    // The byte with which the running player says it took the message.
    static constexpr char taken = 0x06;

    // Connects, trying again until connectFor is over while the running player is still
    // starting, sends the message and waits up to answerWithin for its answer.
    static Result send(const std::string& socketPath, const std::string& message,
                       std::chrono::milliseconds connectFor,
                       std::chrono::milliseconds answerWithin);

private:
    static bool sendAll(int socket, const std::string& message);
    static bool answered(int socket);
};

#pragma once

#include "OpenRequest.h"
#include "UnixSocket.h"

#include <QObject>

#include <chrono>
#include <string>

class QSocketNotifier;

// One connection from a second start, read as its bytes come without ever blocking the window:
// one whole message is answered that it was taken and handed on; anything else, and a connection
// that takes too long to send its message, is dropped without harm. Deletes itself when done.
class HandoverConnection : public QObject {
    Q_OBJECT

public:
    // Takes the connected, non-blocking socket.
    HandoverConnection(UnixSocket socket, std::chrono::milliseconds patience, QObject* parent);

    // The bytes of a message not yet whole, kept until the rest comes.
    size_t buffered() const { return received_.size(); }
    // Hangs up at once, with or without a message; ended follows.
    void end();

signals:
    void requestReceived(const OpenRequest& request);
    // More bytes are kept (buffered() tells how many); the receiver may end this connection.
    void grew();
    // Once, whichever way the connection ends.
    void ended();

private:
    void readWaiting();
    void answerAndHandOn(const OpenRequest& request);

    UnixSocket socket_;
    QSocketNotifier* readable_;
    std::string received_;
    bool ended_ = false;
};

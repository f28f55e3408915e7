#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (the session's end), SIGINT (Ctrl+C) and SIGHUP (the terminal gone) end the player as
// its own quit does, with the state saved, instead of killing it on the spot. A handler may do
// almost nothing safely, so it only writes a byte to a socket pair; the loop sees the byte and
// quits. A signal that comes before the loop runs waits in the socket for it.
class QuitSignals : public QObject {
public:
    // Before anything worth saving exists: from here on these signals are caught. Once.
    static void catchThem();

    // With the application made: quit runs in the loop for each signal caught.
    explicit QuitSignals(std::function<void()> quit);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void arrived();

    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

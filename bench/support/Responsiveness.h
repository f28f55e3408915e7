#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// How long the GUI thread goes without answering: a timer set to tick every 10 ms, and the
// longest time between two of its ticks. A window whose thread is busy cannot repaint or take a
// click either.
class Responsiveness : public QObject {
public:
    Responsiveness();
    // Forgets the gaps so far.
    void restart();
    double longestGapMs() const { return longest_; }
    // When the longest gap ended, in milliseconds since the start or the last restart.
    double longestGapEndedMs() const { return longestEnded_; }
    // The GUI thread's processor time within the longest gap: near the gap itself when the
    // program kept the thread busy, far less when the machine gave the thread no processor.
    double longestGapBusyMs() const { return longestBusy_; }

private:
    void tick();

    QTimer timer_;
    QElapsedTimer sinceLast_;
    QElapsedTimer sinceStart_;
    double longest_ = 0;
    double longestEnded_ = 0;
    double longestBusy_ = 0;
    double cpuAtLast_ = 0;
};

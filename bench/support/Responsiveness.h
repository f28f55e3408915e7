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

private:
    void tick();

    QTimer timer_;
    QElapsedTimer sinceLast_;
    double longest_ = 0;
};

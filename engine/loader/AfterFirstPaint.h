#pragma once

#include <QObject>

#include <functional>

// Runs a function once the application's first window has been exposed and painted; at once
// (from the event loop) when one already has been, and after a second at the latest.
//
// Why the engine waits for it: while a thread maps libraries, the dynamic loader holds a lock
// that dlsym and dlopen on the GUI thread wait for, and Qt calls them while it creates and shows
// its first windows. Started earlier, the engine's load held the main window back by its whole
// length.
class AfterFirstPaint : public QObject {
public:
    // GUI thread, with the application object made.
    static void run(std::function<void()> function);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AfterFirstPaint(std::function<void()> function);
    // Once the paint that follows the exposure is done.
    void runSoon();

    std::function<void()> function_;
    bool done_ = false;
};

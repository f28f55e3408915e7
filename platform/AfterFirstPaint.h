#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// Runs functions once the application's first window has been exposed and painted, in the order
// they were handed in; at once (from the event loop) when one already has been, and after a
// second at the latest. What the first frame does not need waits here, so that the main window
// reaches the screen sooner.
//
// Why the engine waits for it too: while a thread maps libraries, the dynamic loader holds a lock
// that dlsym and dlopen on the GUI thread wait for, and Qt calls them while it creates and shows
// its first windows. Started earlier, the engine's load held the main window back by its whole
// length.
class AfterFirstPaint : public QObject {
public:
    // GUI thread, with the application object made. A function whose context is gone by then is
    // not run; without a context, it runs while the application lives.
    static void run(std::function<void()> function, QObject* context = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Waiting {
        std::function<void()> function;
        QPointer<QObject> context; // the application when none was given
    };

    AfterFirstPaint();
    ~AfterFirstPaint() override;
    // Once the paint that follows the exposure is done.
    void runSoon();
    void runAll();

    std::vector<Waiting> waiting_;
    bool scheduled_ = false;
};

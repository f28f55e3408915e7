// A stand-in for the player on the real engine, for the video end-to-end test: a window that
// walks the files given on the command line the way the player's core does, driven by keys, and
// says in its title what it is doing. The test sends it keys with xdotool and reads the titles
// of both windows; a title that follows every key proves that the window still answers.
//
// Keys: Return plays the current entry as a double-click does (Zamknij, Laduj, Play), n is Next,
// s is Stop, p is Play, q quits; every key counts, so any key is a ping. The end of an entry
// plays the next one, as the core's notice handling does.
#include "engine/MediaEngine.h"
#include "platform/ApplicationEvents.h"
#include "platform/WindowHandles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class Harness : public QWidget {
public:
    explicit Harness(std::vector<std::string> files) : files_(std::move(files)) {
        hook_.OnMessage = [this](MSG& msg, bool& handled) {
            if (msg.message == MM_MCINOTIFY && msg.hwnd == handle_) {
                onNotice(msg.wParam);
                handled = true;
            }
        };
        resize(300, 80);
        showTitle();
    }

    HWND handle() const { return handle_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keys_;
        switch (event->key()) {
        case Qt::Key_Return:
            start(index_);
            break;
        case Qt::Key_N:
            start(index_ + 1);
            break;
        case Qt::Key_S:
            Stop();
            state_ = "stopped";
            break;
        case Qt::Key_P:
            Play();
            state_ = "playing";
            break;
        case Qt::Key_Q:
            QApplication::quit();
            break;
        default:
            break;
        }
        showTitle();
    }

private:
    void start(size_t index) {
        Zamknij();
        if (index >= files_.size()) {
            state_ = "done";
            return;
        }
        index_ = index;
        Laduj(files_[index_].c_str());
        Play();
        state_ = "playing";
    }

    void onNotice(WPARAM code) {
        ++notices_;
        if (code == MCI_NOTIFY_SUCCESSFUL)
            start(index_ + 1);
        else if (code == MCI_NOTIFY_ABORTED)
            state_ = "stopped";
        else
            state_ = "failed";
        showTitle();
    }

    // "harness keys=3 notices=2 playing 1", with the entry counted from 0.
    void showTitle() {
        setWindowTitle(QStringLiteral("harness keys=%1 notices=%2 %3 %4")
                           .arg(keys_)
                           .arg(notices_)
                           .arg(QString::fromLatin1(state_))
                           .arg(index_));
    }

    std::vector<std::string> files_;
    TApplicationEvents hook_{nullptr};
    HWND handle_ = WindowHandles::handleOf(this);
    size_t index_ = 0;
    int keys_ = 0;
    int notices_ = 0;
    const char* state_ = "idle";
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Harness harness(std::vector<std::string>(argv + 1, argv + argc));
    uchwyt(harness.handle());
    harness.show();
    const int result = QApplication::exec();
    std::puts("harness: the loop ended");
    std::fflush(stdout);
    Zakoncz(); // as start-up does: the engine ends before the windows
    return result;
}

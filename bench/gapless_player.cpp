// Plays the files given one after another to the end of the list, then quits. By default the
// player's own logic does it (the windows, the core and the engine as start-up makes them, the
// files added as a drop adds them, the first one started as by a double-click); with
// --reference the bare engine does it the way the player did before it announced what follows:
// on each end notice, Zamknij, Laduj and Play of the next file. Used by gapless_bench.sh.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "core/PlayerState.h"
#include "engine/MediaEngine.h"
#include "platform/ApplicationEvents.h"
#include "platform/WindowHandles.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Quits once the list has played to its end and the player shows it stopped.
int playWithThePlayer(const std::vector<std::string>& files) {
    Startup::createWindows();
    PlayerCore& core = Startup::playerCore();
    core.addMediaFiles(files);
    bool started = false;
    QObject::connect(&core.player, &Player::stateChanged, [&] {
        started = started || stan == StanOdtwarzanie;
        if (started && stan != StanOdtwarzanie)
            QApplication::quit();
    });
    QTimer::singleShot(0, [&] { core.player.playEntry(0); });
    QApplication::exec();
    Zakoncz();
    Startup::destroyWindows();
    return 0;
}

int playWithTheBareEngine(const std::vector<std::string>& files) {
    QObject window;
    TApplicationEvents hook(nullptr);
    size_t playing = 0;
    hook.OnMessage = [&](MSG& msg, bool& handled) {
        if (msg.message != MM_MCINOTIFY || msg.lParam != NumerNosnika())
            return;
        handled = true;
        if (++playing == files.size()) {
            QApplication::quit();
            return;
        }
        Zamknij();
        Laduj(files[playing].c_str());
        Play();
    };
    uchwyt(WindowHandles::handleOf(&window));
    Laduj(files.front().c_str());
    Play();
    QApplication::exec();
    Zakoncz();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool reference = argc > 1 && std::strcmp(argv[1], "--reference") == 0;
    const std::vector<std::string> files(argv + 1 + (reference ? 1 : 0), argv + argc);
    if (files.empty())
        return 2;
    return reference ? playWithTheBareEngine(files) : playWithThePlayer(files);
}

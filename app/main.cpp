#include "CommandLine.h"
#include "FontWarmUp.h"
#include "QuitSignals.h"
#include "Startup.h"
#include "desktop/RuntimeFolder.h"
#include "desktop/SingleInstance.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Empty when the current folder is gone; relative names are then refused.
std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine::Result command =
        CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), currentFolder());
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.errors.c_str(), stderr);
    if (!command.start)
        return command.exitCode;

    // Before any window: a second start hands its files over and ends without drawing one.
    SingleInstance instance(RuntimeFolder::locate());
    const SingleInstance::Role role = instance.claim();
    if (role == SingleInstance::Role::Second) {
        if (instance.handOver(command.request))
            return 0;
        std::fputs("odtwarzacz: działający odtwarzacz nie odebrał plików; otwieram nowe okno.\n",
                   stderr);
    }

    // From here on there is a player whose state is worth saving.
    QuitSignals::catchThem();
    FontWarmUp fonts;
    // Qt is given no arguments: all of them are the player's, a file named "-style" too.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    fonts.applicationMade();
    // Ended from outside, the player ends as when its window is closed.
    const QuitSignals quitSignals([] { Startup::windowActions().quit(); });
    const int exitCode =
        Startup::run({command.request, command.emptyList,
                      role == SingleInstance::Role::First ? &instance : nullptr, true});
    fonts.finish();
    return exitCode;
}

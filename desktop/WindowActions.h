#pragma once

#include <functional>

// What the desktop may ask of the player's windows, done as their own controls do it.
struct WindowActions {
    std::function<void()> raise; // the main window to the front
    std::function<void()> quit;  // as Plik > Zamknij
};

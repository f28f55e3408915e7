/*
 * Takes the X display from the environment and drops Qt's platform override, which Qt reads when
 * its application object is made.
 */
#include "BenchDisplay.h"

#include <cstdlib>
#include <stdexcept>

std::string BenchDisplay::name() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw std::runtime_error("no X display: run it through scripts/bench, or under "
                                 "tests/support/virtual_display.sh plain");
    unsetenv("QT_QPA_PLATFORM");
    return display;
}

#pragma once

#include <string>

// The X display a benchmark shows its windows on: the desktop's own, or the virtual one that
// scripts/bench starts around it (tests/support/virtual_display.sh), as the tests get theirs.
namespace BenchDisplay {

// The display's name; throws, saying how to get one, when there is none. Windows then go to
// that X server, never to Qt's offscreen stand-in for tests.
std::string name();

} // namespace BenchDisplay

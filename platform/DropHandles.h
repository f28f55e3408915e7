#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

// The files of drops not yet finished, by their handles. GUI thread only.
class DropHandles {
public:
    static HDROP create(std::vector<std::string> files);
    // The drop's files, or null for an unknown or finished handle.
    static const std::vector<std::string>* files(HDROP handle);
    static void release(HDROP handle);
};

#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// The files of drops not yet finished, by their handles. GUI thread only.
class DropHandles {
public:
    // notLocal: how many addresses the drop carried that name no file here (web addresses),
    // so that the window can say they were left out.
    static HDROP create(std::vector<std::string> files, std::size_t notLocal = 0);
    // The drop's files, or null for an unknown or finished handle.
    static const std::vector<std::string>* files(HDROP handle);
    // Its addresses that name no local file; 0 for an unknown or finished handle.
    static std::size_t notLocal(HDROP handle);
    static void release(HDROP handle);
};

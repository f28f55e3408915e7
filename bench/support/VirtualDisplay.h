#pragma once

#include <string>
#include <sys/types.h>

// The X display a benchmark shows its windows on: the one in DISPLAY, or else a virtual one
// (Xvfb) started for the benchmark's life and named in DISPLAY meanwhile.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    void startXvfb();

    std::string name_;
    pid_t server_ = -1;
};

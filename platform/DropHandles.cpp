#include "DropHandles.h"

#include <map>

namespace {
std::map<uintptr_t, std::vector<std::string>> drops;
uintptr_t lastDrop = 0;
} // namespace

HDROP DropHandles::create(std::vector<std::string> files) {
    const uintptr_t handle = ++lastDrop;
    drops.emplace(handle, std::move(files));
    return reinterpret_cast<HDROP>(handle);
}

const std::vector<std::string>* DropHandles::files(HDROP handle) {
    const auto found = drops.find(reinterpret_cast<uintptr_t>(handle));
    return found == drops.end() ? nullptr : &found->second;
}

void DropHandles::release(HDROP handle) {
    drops.erase(reinterpret_cast<uintptr_t>(handle));
}

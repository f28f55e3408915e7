/*
 * Keeps the files of each drop in a table shared by the whole process, from create until release,
 * under a number passed around as an HDROP.
 */
#include "DropHandles.h"

#include <map>

namespace {
struct Drop {
    std::vector<std::string> files;
    std::size_t notLocal = 0;
};
std::map<uintptr_t, Drop> drops;
uintptr_t lastDrop = 0;
} // namespace

HDROP DropHandles::create(std::vector<std::string> files, std::size_t notLocal) {
    // Counted up before use, so the first handle is 1 and null names no drop.
    const uintptr_t handle = ++lastDrop;
    drops.emplace(handle, Drop{std::move(files), notLocal});
    return reinterpret_cast<HDROP>(handle);
}

const std::vector<std::string>* DropHandles::files(HDROP handle) {
    const auto found = drops.find(reinterpret_cast<uintptr_t>(handle));
    // Points into the table: valid until this handle is released.
    return found == drops.end() ? nullptr : &found->second.files;
}

std::size_t DropHandles::notLocal(HDROP handle) {
    const auto found = drops.find(reinterpret_cast<uintptr_t>(handle));
    return found == drops.end() ? 0 : found->second.notLocal;
}

void DropHandles::release(HDROP handle) {
    drops.erase(reinterpret_cast<uintptr_t>(handle));
}

/*
 * Remembers a playing position per path, together with the identity of the file it was left in.
 * `keep` stores that identity through `versionAt`, and `leftAt` takes it afresh and compares, so a
 * replaced or edited file starts from 0. The vector's order is the age of the places, oldest
 * first.
 */
#include "ResumePlaces.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// The file at the path as a place names its version; nothing there gives a place of no file.
ResumePlace versionAt(const std::string& path) {
    ResumePlace place;
    place.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        place.device = static_cast<std::int64_t>(info.st_dev);
        place.inode = static_cast<std::int64_t>(info.st_ino);
        place.size = static_cast<std::int64_t>(info.st_size);
        // Seconds and nanoseconds become one number: 2 s and 5 ns give 2,000,000,005.
        place.modifiedNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    return place;
}

bool sameVersion(const ResumePlace& a, const ResumePlace& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

} // namespace

std::vector<ResumePlace>::iterator ResumePlaces::placeOf(const std::string& path) {
    return std::find_if(places_.begin(), places_.end(),
                        [&](const ResumePlace& place) { return place.path == path; });
}

std::int64_t ResumePlaces::leftAt(const std::string& path) const {
    const auto found = std::find_if(places_.begin(), places_.end(),
                                    [&](const ResumePlace& place) { return place.path == path; });
    // An outdated place is only ignored here; it stays until `keep` replaces it or newer ones push
    // it out.
    if (found == places_.end() || !sameVersion(*found, versionAt(path)))
        return 0;
    return found->positionMs;
}

void ResumePlaces::keep(const std::string& path, std::int64_t positionMs) {
    ResumePlace place = versionAt(path);
    if (place.device == 0 && place.inode == 0)
        positionMs = 0; // no file there: no place to keep
    const auto found = placeOf(path);
    // Nothing stored and nothing to store, so `changed` is not emitted.
    if (found == places_.end() && positionMs <= 0)
        return;
    // Erased and appended rather than updated in place, which makes it the newest and keeps one
    // place per path.
    if (found != places_.end())
        places_.erase(found);
    if (positionMs > 0) {
        place.positionMs = positionMs;
        places_.push_back(std::move(place));
        if (places_.size() > mostPlaces)
            places_.erase(places_.begin());
    }
    emit changed();
}

void ResumePlaces::restore(std::vector<ResumePlace> places) {
    places_ = std::move(places);
    // Drops the oldest from the front: of 1,003 places the first 3 go. No `changed` is emitted.
    if (places_.size() > mostPlaces)
        places_.erase(places_.begin(),
                      places_.begin() + static_cast<std::ptrdiff_t>(places_.size() - mostPlaces));
}

ResumeMemory ResumePlaces::memory() {
    // Both functions capture `this`, so they must not be called once this object is gone.
    return {[this](const std::string& path) { return leftAt(path); },
            [this](const std::string& path, std::int64_t positionMs) { keep(path, positionMs); }};
}

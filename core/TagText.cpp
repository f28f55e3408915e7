#include "TagText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <unordered_map>

namespace {

std::atomic<TextEncoding::Encoding> chosen{TextEncoding::Encoding::Automatic};

// Texts read on this thread lately and how they read: the files of a list share their artists,
// albums and genres, and weighing a text's encodings costs more than the rest of a known file's
// lookup. Forgotten when the encoding chosen changes, and as a whole when they grow many.
struct RecentReadings {
    static constexpr std::size_t most = 4096;
    TextEncoding::Encoding encoding = TextEncoding::Encoding::Automatic;
    std::unordered_map<std::string, std::string> readings;
};

// Makes the text readable in place: most texts are ASCII or read before, and cost no copy.
void makeReadable(std::string& text, TextEncoding::Encoding encoding) {
    // ASCII reads the same in every encoding.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    thread_local RecentReadings recent;
    if (recent.encoding != encoding || recent.readings.size() >= RecentReadings::most) {
        recent.readings.clear();
        recent.encoding = encoding;
    }
    const auto [reading, isNew] = recent.readings.try_emplace(text);
    if (isNew)
        reading->second = TextEncoding::repairLatin1Reading(text, encoding);
    text = reading->second;
}

} // namespace

FileTags TagText::readable(const FileTags& tags) {
    FileTags read = tags;
    const std::array<std::string*, 6> texts{&read.title, &read.artist, &read.album,
                                            &read.track, &read.year,   &read.genre};
    const TextEncoding::Encoding encoding = chosenEncoding();
    for (std::string* text : texts)
        makeReadable(*text, encoding);
    return read;
}

TextEncoding::Encoding TagText::chosenEncoding() {
    return chosen.load(std::memory_order_relaxed);
}

void TagText::choose(TextEncoding::Encoding encoding) {
    chosen.store(encoding, std::memory_order_relaxed);
}

#include "TagText.h"

#include <array>
#include <atomic>

namespace {

std::atomic<TextEncoding::Encoding> chosen{TextEncoding::Encoding::Automatic};

} // namespace

FileTags TagText::readable(const FileTags& tags) {
    FileTags read = tags;
    const std::array<std::string*, 6> texts{&read.title, &read.artist, &read.album,
                                            &read.track, &read.year,   &read.genre};
    const TextEncoding::Encoding encoding = chosenEncoding();
    for (std::string* text : texts)
        *text = TextEncoding::repairLatin1Reading(*text, encoding);
    return read;
}

TextEncoding::Encoding TagText::chosenEncoding() {
    return chosen.load(std::memory_order_relaxed);
}

void TagText::choose(TextEncoding::Encoding encoding) {
    chosen.store(encoding, std::memory_order_relaxed);
}

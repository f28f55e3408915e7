#include "TagText.h"

#include "text/EncodingGuess.h"
#include "text/ShownText.h"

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
    // By whether the text is a Latin-1 reading ('L' or 'U' first) and the text.
    std::unordered_map<std::string, std::string> readings;
};

std::string readingOf(std::string_view text, bool latin1Reading, TextEncoding::Encoding encoding) {
    // Only a Latin-1 reading may stand for bytes of another code page. Any other text is what it
    // says when it is UTF-8, else the bytes of an 8-bit encoding.
    const std::string decoded = latin1Reading ? EncodingGuess::repairLatin1Reading(text, encoding)
                                : TextEncoding::isUtf8(text)
                                    ? std::string(text)
                                    : EncodingGuess::decode(text, encoding);
    return ShownText::clean(decoded);
}

// Makes the text readable in place: most texts are plain and read before, and cost no copy.
void makeReadable(std::string& text, bool latin1Reading, TextEncoding::Encoding encoding) {
    if (ShownText::isPlain(text))
        return;
    thread_local RecentReadings recent;
    if (recent.encoding != encoding || recent.readings.size() >= RecentReadings::most) {
        recent.readings.clear();
        recent.encoding = encoding;
    }
    std::string key = (latin1Reading ? "L" : "U") + text;
    const auto [reading, isNew] = recent.readings.try_emplace(std::move(key));
    if (isNew)
        reading->second = readingOf(text, latin1Reading, encoding);
    text = reading->second;
}

} // namespace

FileTags TagText::readable(const FileTags& tags) {
    FileTags read = tags;
    const TextEncoding::Encoding encoding = chosenEncoding();
    for (const FileTags::Text text : FileTags::texts()) {
        makeReadable(read.*text, tags.isLatin1Reading(text), encoding);
        read.setLatin1Reading(text, false);
    }
    return read;
}

TextEncoding::Encoding TagText::chosenEncoding() {
    return chosen.load(std::memory_order_relaxed);
}

void TagText::choose(TextEncoding::Encoding encoding) {
    chosen.store(encoding, std::memory_order_relaxed);
}

// Feeds arbitrary bytes to what makes a tag's text readable: the encoding detector, the decoders
// and the Latin-1 repair of every encoding, the cut at a character's end, and the tag texts as the
// windows and MPRIS get them (TagText). The first byte picks the encoding the user forced, whether
// the text is a Latin-1 reading and where it is cut. Whatever the bytes, every reading is UTF-8;
// what reaches the windows has no control character, no byte-order mark, closes every
// embedding, override and isolate it opens and closes none it did not, and stays the same when
// made readable again.
#include "core/TagText.h"
#include "text/EncodingGuess.h"
#include "text/ShownText.h"
#include "text/TextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

using TextEncoding::Encoding;

void checkEncodings(std::string_view bytes) {
    require(EncodingGuess::detect(bytes) != Encoding::Automatic);
    for (const Encoding encoding : TextEncoding::everyEncoding) {
        require(TextEncoding::isUtf8(EncodingGuess::decode(bytes, encoding)));
        require(TextEncoding::isUtf8(EncodingGuess::repairLatin1Reading(bytes, encoding)));
    }
    for (const std::string& reading : EncodingGuess::readings(bytes))
        require(TextEncoding::isUtf8(reading));
}

void checkCut(std::string_view bytes, std::size_t most) {
    const std::string_view cut = TextEncoding::cut(bytes, most);
    require(cut.size() <= most && bytes.substr(0, cut.size()) == cut);
    require(cut.size() + 3 >= std::min(most, bytes.size()));
    if (TextEncoding::isUtf8(bytes))
        require(TextEncoding::isUtf8(cut));
}

bool opensEmbedding(char32_t c) {
    return c >= 0x202A && c <= 0x202E && c != 0x202C;
}

bool opensIsolate(char32_t c) {
    return c >= 0x2066 && c <= 0x2068;
}

// Shown text: UTF-8, nothing of control, and every closing of direction matched in the text.
void checkShown(const std::string& text) {
    require(TextEncoding::isUtf8(text));
    std::vector<char32_t> open;
    for (const char32_t c : TextEncoding::codePoints(text)) {
        require(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFEFF);
        if (opensEmbedding(c) || opensIsolate(c)) {
            open.push_back(c);
        } else if (c == 0x202C) {
            require(!open.empty() && opensEmbedding(open.back()));
            open.pop_back();
        } else if (c == 0x2069) {
            while (!open.empty() && !opensIsolate(open.back()))
                open.pop_back();
            require(!open.empty());
            open.pop_back();
        }
    }
    require(open.empty());
    require(ShownText::clean(text) == text);
}

void checkTagText(std::string_view bytes, Encoding forced, bool latin1Reading) {
    FileTags tags;
    for (const FileTags::Text text : FileTags::texts()) {
        tags.*text = std::string(bytes);
        tags.setLatin1Reading(text, latin1Reading && !bytes.empty());
    }
    TagText::choose(forced);
    const FileTags readable = TagText::readable(tags);
    require(readable.latin1Readings == 0);
    for (const FileTags::Text text : FileTags::texts())
        checkShown(readable.*text);
    require(TagText::readable(readable) == readable);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    checkEncodings(bytes);
    checkCut(bytes, choice * 4);
    const Encoding forced =
        TextEncoding::everyEncoding[choice % TextEncoding::everyEncoding.size()];
    checkTagText(bytes, forced, choice & 0x80);
    return 0;
}

#include "EncodingGuess.h"

#include "AsciiCase.h"
#include "Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

using TextEncoding::Encoding;

namespace {

// Whether bytes that are not well-formed UTF-8 are UTF-8 all the same, with a stray byte or a
// damaged character here and there: their well-formed sequences past ASCII outnumber their
// ill-formed parts many times. Eight-bit text forms such a sequence by chance only (a capital
// letter before a symbol, "Ó£"), and hardly ever more of them than bytes it leaves ill-formed.
bool nearlyUtf8(std::string_view bytes) {
    std::size_t wellFormed = 0;
    std::size_t illFormed = 0;
    Utf8::walk(bytes, [&](std::string_view sequence) {
        if (sequence.empty())
            ++illFormed;
        else if (sequence.size() > 1)
            ++wellFormed;
    });
    constexpr std::size_t manyTimes = 4;
    return illFormed > 0 && wellFormed >= manyTimes * illFormed;
}

// --- What the characters of a reading say about it ---

// Letters as far as the eight-bit encodings have them: Latin-1 and Latin Extended-A.
bool isLetter(char16_t c) {
    if (c < 0x80)
        return AsciiCase::isLetter(static_cast<char>(c));
    return (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}

bool isCapital(char16_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z';
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1;
    return c == 0x178;
}

char16_t small(char16_t c) {
    if (!isCapital(c))
        return c;
    if (c <= 0xDE)
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x178)
        return 0xFF;
    return static_cast<char16_t>(c + 1);
}

// Looked up in a table made once: it is asked about every neighbour of every letter.
bool isVowel(char16_t c) {
    static const std::array<bool, 0x180> vowels = [] {
        std::array<bool, 0x180> made{};
        for (const char16_t vowel :
             std::u16string_view(u"aeiouyáàâäãåæéèêëěíìîïóòôöõøőúùûüůűýÿąęœ"))
            made[vowel] = true;
        for (char16_t letter = 0; letter < made.size(); ++letter)
            made[letter] = isLetter(letter) && made[small(letter)];
        return made;
    }();
    return c < vowels.size() && vowels[c];
}

// What a character outside ASCII is to a reader.
enum class Kind {
    Letter,
    // Apostrophes, dashes, dots and spaces: at home between letters too ("Don’t").
    Mark,
    // Quotation marks, currency, ©: beside a word, never inside one.
    Sign,
    // What the eight-bit encodings have for the sake of completeness, and where letters of
    // another code page lie: "±", "¶", "³", "¼", the spacing accents.
    Oddity,
};

Kind kindOf(char16_t c) {
    if (isLetter(c))
        return Kind::Letter;
    if (std::u16string_view(u"\u00A0\u00AD´·–—‘’…").find(c) != std::u16string_view::npos)
        return Kind::Mark;
    if (std::u16string_view(u"“”„‚«»‹›•€£¥¢©®™°§¿¡×").find(c) != std::u16string_view::npos)
        return Kind::Sign;
    return Kind::Oddity;
}

// Guillemets come in pairs, one way round or the other: "«Yesterday»", "»Kommissar«". One
// without the other is where a letter of another code page lies ("tres»" for "tresť"). Which of
// them a text holds is found once, so that a text full of them costs no more than any other.
class Guillemets {
public:
    explicit Guillemets(std::u16string_view text) {
        for (const char16_t c : text)
            if (const size_t at = kinds.find(c); at != std::u16string_view::npos)
                present_[at] = true;
    }

    bool unpaired(char16_t c) const {
        const size_t at = kinds.find(c);
        return at != std::u16string_view::npos && !present_[at ^ 1];
    }

private:
    static constexpr std::u16string_view kinds = u"«»‹›";
    std::array<bool, 4> present_{};
};

// Where in a word a letter stands in a language, as flags: none, or those that rule a place out.
enum Place : unsigned {
    anywhere = 0,
    neverFirst = 1,       // no word starts with it
    neverBeforeVowel = 2, // no vowel follows it (the Polish nasal vowels)
    afterConsonant = 4,   // a vowel other than "i" (a mark of softness) is rare before it
    neverBeforeY = 8,     // soft in Czech, followed by "i" and never by "y"
};

struct Letter {
    char16_t letter; // small
    float percent;   // of all letters in running text
    unsigned place = anywhere;
};

struct Language {
    std::span<const Letter> letters;
    // How many of the player's users' titles are in it, of all that are not in plain ASCII.
    double share;
};

// The letters outside ASCII that each language uses, with their share of the letters of
// running text.
constexpr Letter polish[] = {
    {u'ą', 0.99f, neverFirst | neverBeforeVowel | afterConsonant},
    {u'ć', 0.40f},
    {u'ę', 1.11f, neverFirst | neverBeforeVowel | afterConsonant},
    {u'ł', 1.82f},
    {u'ń', 0.20f, neverFirst},
    {u'ó', 0.85f},
    {u'ś', 0.66f},
    {u'ź', 0.06f},
    {u'ż', 0.83f},
};
constexpr Letter czech[] = {
    {u'á', 0.87f},
    {u'č', 0.46f, neverBeforeY},
    {u'ď', 0.03f, neverBeforeY},
    {u'é', 0.63f},
    {u'ě', 1.22f, neverFirst},
    {u'í', 1.64f},
    {u'ň', 0.05f, neverFirst | neverBeforeY},
    {u'ó', 0.03f},
    {u'ř', 0.38f, neverBeforeY},
    {u'š', 0.69f, neverBeforeY},
    {u'ť', 0.04f, neverBeforeY},
    {u'ú', 0.05f},
    {u'ů', 0.20f, neverFirst},
    {u'ý', 1.00f},
    {u'ž', 0.72f, neverBeforeY},
};
constexpr Letter german[] = {
    {u'ä', 0.58f}, {u'ö', 0.44f}, {u'ü', 1.00f}, {u'ß', 0.31f, neverFirst}, {u'é', 0.01f},
};
// Loanwords: "café", "naïve", "Motörhead".
constexpr Letter english[] = {{u'é', 0.02f}, {u'ï', 0.002f}, {u'ö', 0.002f}};
// The rest of Western Europe, as Windows-1252 wrote it.
constexpr Letter french[] = {
    {u'à', 0.49f}, {u'â', 0.05f}, {u'ç', 0.09f}, {u'è', 0.27f},  {u'é', 1.50f},
    {u'ê', 0.22f}, {u'ë', 0.01f}, {u'î', 0.05f}, {u'ï', 0.01f},  {u'ô', 0.02f},
    {u'ù', 0.06f}, {u'û', 0.06f}, {u'œ', 0.02f}, {u'ÿ', 0.001f},
};
constexpr Letter spanish[] = {
    {u'á', 0.50f}, {u'é', 0.43f}, {u'í', 0.73f}, {u'ñ', 0.31f},
    {u'ó', 0.83f}, {u'ú', 0.17f}, {u'ü', 0.01f},
};
constexpr Letter italian[] = {
    {u'à', 0.64f}, {u'è', 0.26f}, {u'é', 0.05f}, {u'ì', 0.03f}, {u'ò', 0.10f}, {u'ù', 0.17f},
};
constexpr Letter portuguese[] = {
    {u'á', 0.12f}, {u'à', 0.07f}, {u'â', 0.56f}, {u'ã', 0.73f}, {u'ç', 0.53f}, {u'é', 0.34f},
    {u'ê', 0.45f}, {u'í', 0.13f}, {u'ó', 0.30f}, {u'ô', 0.64f}, {u'õ', 0.04f}, {u'ú', 0.21f},
};
constexpr Letter swedish[] = {{u'å', 1.34f}, {u'ä', 1.80f}, {u'ö', 1.31f}, {u'é', 0.01f}};
constexpr Letter danish[] = {{u'æ', 0.87f}, {u'ø', 0.94f}, {u'å', 1.19f}, {u'é', 0.01f}};
constexpr Letter dutch[] = {{u'ë', 0.10f}, {u'é', 0.02f}, {u'ï', 0.02f}, {u'è', 0.01f}};

// Most of the player's users are Polish, with music from their neighbours and the West.
constexpr Language languages[] = {
    {polish, 0.4},   {czech, 0.1},    {german, 0.1},   {english, 0.2},
    {french, 0.03},  {spanish, 0.03}, {italian, 0.03}, {portuguese, 0.03},
    {swedish, 0.03}, {danish, 0.03},  {dutch, 0.02},
};

// How likely a character is, as a share of all letters: a letter the language does not use
// (borrowed, as in "Reném"), a mark, a sign, an oddity.
constexpr double foreignLetter = 2e-5;
constexpr double mark = 2e-3;
constexpr double sign = 5e-4;
constexpr double oddity = 5e-5;
// What standing where it cannot stand costs a character: a symbol between two letters; an odd
// symbol against a letter ("przekracza³"); a letter at a place the language never puts it.
constexpr double betweenLetters = 1e-4;
constexpr double besideLetter = 0.1;
constexpr double outOfPlace = 1e-3;
// Before Polish ą and ę a vowel stands in a few borrowed words only ("ideą").
constexpr double rarelyPlaced = 1e-2;

constexpr std::size_t languageCount = std::size(languages);
constexpr char16_t firstLetter = 0xC0;
constexpr char16_t lastLetter = 0x17F;

// For each language and small letter from U+00C0 on, the logarithm of its likelihood and the
// places it cannot stand at.
struct LetterTable {
    static constexpr std::size_t letters = lastLetter - firstLetter + 1;
    std::array<std::array<double, letters>, languageCount> logLikelihood;
    std::array<std::array<unsigned, letters>, languageCount> place;
};

const LetterTable& letterTable() {
    static const LetterTable table = [] {
        LetterTable made{};
        for (std::size_t l = 0; l < languageCount; ++l) {
            made.logLikelihood[l].fill(std::log(foreignLetter));
            for (const Letter& letter : languages[l].letters) {
                made.logLikelihood[l][letter.letter - firstLetter] =
                    std::log(letter.percent / 100.0);
                made.place[l][letter.letter - firstLetter] = letter.place;
            }
        }
        return made;
    }();
    return table;
}

// The places of the letters that its neighbours rule out.
unsigned ruledOut(char16_t before, char16_t after) {
    unsigned places = anywhere;
    if (!isLetter(before))
        places |= neverFirst;
    if (isVowel(after))
        places |= neverBeforeVowel;
    if (small(after) == u'y' || small(after) == u'ý')
        places |= neverBeforeY;
    return places;
}

// The logarithm of how likely the characters are as text in their likeliest language. ASCII
// counts the same in every reading and is left out.
double weight(std::u16string_view text) {
    const LetterTable& table = letterTable();
    std::array<double, languageCount> inLanguage;
    for (std::size_t l = 0; l < languageCount; ++l)
        inLanguage[l] = std::log(languages[l].share);
    double inAny = 0;
    const Guillemets guillemets(text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            continue;
        const char16_t before = i > 0 ? text[i - 1] : 0;
        const char16_t after = i + 1 < text.size() ? text[i + 1] : 0;
        const bool inWord = isLetter(before) && isLetter(after);
        const bool touching = isLetter(before) || isLetter(after);
        switch (guillemets.unpaired(c) ? Kind::Oddity : kindOf(c)) {
        case Kind::Letter: {
            const std::size_t at = small(c) - firstLetter;
            const unsigned out = ruledOut(before, after);
            const bool afterVowel = isVowel(before) && small(before) != u'i';
            for (std::size_t l = 0; l < languageCount; ++l) {
                const unsigned place = table.place[l][at];
                inLanguage[l] += table.logLikelihood[l][at];
                if (place & out)
                    inLanguage[l] += std::log(outOfPlace);
                if ((place & afterConsonant) && afterVowel)
                    inLanguage[l] += std::log(rarelyPlaced);
            }
            break;
        }
        case Kind::Mark:
            inAny += std::log(mark);
            break;
        case Kind::Sign:
            inAny += std::log(sign * (inWord ? betweenLetters : 1));
            break;
        case Kind::Oddity:
            inAny += std::log(oddity * (inWord ? betweenLetters : touching ? besideLetter : 1));
            break;
        }
    }
    return inAny + *std::max_element(inLanguage.begin(), inLanguage.end());
}

// Each eight-bit encoding's reading of bytes that are not UTF-8, with its weight in its likeliest
// language.
struct Candidate {
    Encoding encoding;
    TextEncoding::Characters characters;
    double weight;
};

// The readings in which no byte is lacking, the likeliest first; on equal weight in the order of
// TextEncoding::eightBit.
std::vector<Candidate> weighed(std::string_view bytes) {
    std::vector<Candidate> candidates;
    for (const Encoding encoding : TextEncoding::eightBit) {
        TextEncoding::Characters characters = TextEncoding::charactersOf(bytes, encoding);
        if (characters.lacking > 0)
            continue;
        const double likeliest = weight(characters.text);
        candidates.push_back({encoding, std::move(characters), likeliest});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
    return candidates;
}

} // namespace

Encoding EncodingGuess::detect(std::string_view bytes) {
    if (TextEncoding::isUtf8(bytes) || nearlyUtf8(bytes))
        return Encoding::Utf8;
    if (std::vector<Candidate> candidates = weighed(bytes); !candidates.empty())
        return candidates.front().encoding;
    Encoding fewest = TextEncoding::eightBit[0];
    std::size_t least = SIZE_MAX;
    for (const Encoding encoding : TextEncoding::eightBit) {
        const std::size_t lacking = TextEncoding::charactersOf(bytes, encoding).lacking;
        if (lacking < least) {
            least = lacking;
            fewest = encoding;
        }
    }
    return fewest;
}

std::string EncodingGuess::decode(std::string_view bytes, Encoding forced) {
    if (forced != Encoding::Automatic)
        return TextEncoding::decodeAs(bytes, forced);
    if (TextEncoding::isUtf8(bytes))
        return std::string(bytes);
    if (nearlyUtf8(bytes))
        return TextEncoding::fromUtf8(bytes);
    std::vector<Candidate> candidates = weighed(bytes);
    if (candidates.empty())
        return TextEncoding::fromLatin1(bytes);
    return TextEncoding::utf8Of(candidates.front().characters.text);
}

std::string EncodingGuess::repairLatin1Reading(std::string_view text, Encoding forced) {
    if (!TextEncoding::isUtf8(text))
        return decode(text, forced);
    std::string bytes;
    bool eightBitText = false;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t length = Utf8::sequenceLength(rest);
        const char32_t code = Utf8::codePoint(rest.substr(0, length));
        if (code > 0xFF)
            return std::string(text);
        eightBitText = eightBitText || code >= 0x80;
        bytes += static_cast<char>(code);
        rest.remove_prefix(length);
    }
    if (!eightBitText)
        return std::string(text);
    return decode(bytes, forced);
}

std::vector<std::string> EncodingGuess::readings(std::string_view bytes) {
    std::vector<std::string> texts;
    const auto add = [&](std::string text) {
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    };
    for (const Candidate& candidate : weighed(bytes))
        add(TextEncoding::utf8Of(candidate.characters.text));
    add(TextEncoding::fromLatin1(bytes));
    return texts;
}

std::string EncodingGuess::readable(std::string_view bytes) {
    return decode(bytes);
}

// How many of the tag texts of tests/text/tag_table.tsv (titles and artists in Polish, Czech,
// German and English, each in every encoding it was written in) the encoding detector reads
// right, against uchardet on the same texts when the program was built with it: the share of
// texts each reads as they were written, by language and encoding, and what detecting one text
// takes against uchardet's time for it, measured in the same rounds (the median of their
// ratios).
//
// uchardet's answer is read with the C library's converter of the name it gives; no answer
// leaves the bytes as they are, which is right for plain ASCII. It is scored twice: on its own,
// and asked only about bytes that are not well-formed UTF-8, as a player would use it.
//   build/bench/bench/encoding_bench [rounds, default 200]
#include "bench/support/Figures.h"
#include "tests/support/IconvText.h"
#include "tests/text/TagTable.h"
#include "text/EncodingGuess.h"
#include "text/TextEncoding.h"

#ifdef HAVE_UCHARDET
#include <uchardet.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Texts read right, of all.
struct Score {
    int right = 0;
    int all = 0;

    void add(bool ok) {
        right += ok ? 1 : 0;
        ++all;
    }
    double percent() const { return all ? 100.0 * right / all : 0; }
};

std::string fraction(const Score& score) {
    return std::to_string(score.right) + "/" + std::to_string(score.all);
}

#ifdef HAVE_UCHARDET
// A figure to read the bar's against, laid out as Figures::report lays out its lines.
void reference(const char* name, double percent) {
    std::printf("%-44s %10.2f %-4s (the reference, on the same texts)\n", name, percent, "%");
}

double seconds(std::chrono::steady_clock::duration time) {
    return std::chrono::duration<double>(time).count();
}

// The encoding uchardet names for the bytes; "" when it names none.
std::string charsetOf(uchardet_t detector, const std::string& bytes) {
    uchardet_reset(detector);
    uchardet_handle_data(detector, bytes.data(), bytes.size());
    uchardet_data_end(detector);
    return uchardet_get_charset(detector);
}

std::string uchardetReading(uchardet_t detector, const std::string& bytes) {
    const std::string charset = charsetOf(detector, bytes);
    if (charset.empty())
        return bytes;
    return convertedByIconv("UTF-8", charset.c_str(), bytes)
        .value_or("(" + charset + " unreadable)");
}
#endif

// A long text of one symbol repeated, as a damaged or hostile playlist holds it, against Polish
// Windows-1250 text of the same length: detecting each takes time in proportion to its length,
// whatever its characters. The median of the rounds' ratios.
double repeatedSymbolAgainstText(int rounds) {
    constexpr std::size_t length = 12000;
    const std::string symbols(length, '\xAB'); // "«" in every one of the code pages
    std::string polish;
    while (polish.size() < length)
        polish += "Wspania\xB3"
                  "a \xA3\xF3"
                  "d\x9F, za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1. ";
    polish.resize(length);
    std::vector<double> symbolTimes;
    std::vector<double> textTimes;
    [[maybe_unused]] volatile int named = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        named = static_cast<int>(EncodingGuess::detect(symbols));
        const auto between = std::chrono::steady_clock::now();
        named = static_cast<int>(EncodingGuess::detect(polish));
        const auto end = std::chrono::steady_clock::now();
        symbolTimes.push_back(std::chrono::duration<double>(between - start).count());
        textTimes.push_back(std::chrono::duration<double>(end - between).count());
    }
    std::printf("detecting %zu bytes (median of %d rounds): one symbol %.3f ms, Polish text "
                "%.3f ms\n",
                length, rounds, Figures::median(symbolTimes) * 1e3,
                Figures::median(textTimes) * 1e3);
    return Figures::medianRatio(symbolTimes, textTimes);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::optional<std::vector<TagText>> table = readTagTable(TAG_TABLE);
    if (!table || table->empty()) {
        std::fprintf(stderr, "no table of tag texts at %s\n", TAG_TABLE);
        return 1;
    }
    std::printf("%s\n%zu tag texts from %s\n\n", Figures::load().c_str(), table->size(), TAG_TABLE);

    std::map<std::string, Score> ours;
    Score oursInAll;
    std::vector<std::string> ourMistakes;
#ifdef HAVE_UCHARDET
    uchardet_t detector = uchardet_new();
    std::map<std::string, Score> theirs;
    std::map<std::string, Score> theirsAfterUtf8;
    Score theirsInAll;
    Score theirsAfterUtf8InAll;
    std::map<std::string, int> charsets;
#endif
    for (const TagText& tag : *table) {
        const std::string group = tag.language + " in " + tag.encoding;
        const std::string read = EncodingGuess::decode(tag.bytes);
        ours[group].add(read == tag.text);
        oursInAll.add(read == tag.text);
        if (read != tag.text)
            ourMistakes.push_back(group + ": " + tag.text + " read as " + read);
#ifdef HAVE_UCHARDET
        const std::string theirReading = uchardetReading(detector, tag.bytes);
        theirs[group].add(theirReading == tag.text);
        theirsInAll.add(theirReading == tag.text);
        const bool utf8 = TextEncoding::isUtf8(tag.bytes);
        theirsAfterUtf8[group].add((utf8 ? tag.bytes : theirReading) == tag.text);
        theirsAfterUtf8InAll.add((utf8 ? tag.bytes : theirReading) == tag.text);
        const std::string charset = charsetOf(detector, tag.bytes);
        ++charsets[group + " -> " + (charset.empty() ? "(none)" : charset)];
#endif
    }

    std::printf("%-28s %10s", "read right", "detector");
#ifdef HAVE_UCHARDET
    std::printf(" %10s %16s", "uchardet", "UTF-8, uchardet");
#endif
    std::printf("\n");
    for (const auto& [group, score] : ours) {
        std::printf("%-28s %10s", group.c_str(), fraction(score).c_str());
#ifdef HAVE_UCHARDET
        std::printf(" %10s %16s", fraction(theirs[group]).c_str(),
                    fraction(theirsAfterUtf8[group]).c_str());
#endif
        std::printf("\n");
    }
    std::printf("\n");
    for (const std::string& mistake : ourMistakes)
        std::printf("detector wrong: %s\n", mistake.c_str());
#ifdef HAVE_UCHARDET
    std::printf("\nwhat uchardet named:\n");
    for (const auto& [answer, count] : charsets)
        std::printf("  %-50s %4d\n", answer.c_str(), count);
#endif
    std::printf("\n");
    Figures::report("tag texts read right by the detector", oursInAll.percent(), "%", ">= 99 %",
                    oursInAll.percent() >= 99);
    const double repeated = repeatedSymbolAgainstText(std::max(rounds / 10, 5));
    Figures::report("a symbol repeated / Polish text, same size", repeated, "x", "<= 5",
                    repeated <= 5);

#ifdef HAVE_UCHARDET
    reference("tag texts read right by uchardet", theirsInAll.percent());
    reference("the same, UTF-8 taken first", theirsAfterUtf8InAll.percent());
    // Each round detects every text with each, by turns.
    std::vector<double> ourTimes;
    std::vector<double> theirTimes;
    [[maybe_unused]] volatile int named = 0; // what each named, kept so that the work is done
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const TagText& tag : *table)
            named = static_cast<int>(EncodingGuess::detect(tag.bytes));
        const auto between = std::chrono::steady_clock::now();
        for (const TagText& tag : *table) {
            uchardet_reset(detector);
            uchardet_handle_data(detector, tag.bytes.data(), tag.bytes.size());
            uchardet_data_end(detector);
            named = uchardet_get_charset(detector)[0];
        }
        const auto end = std::chrono::steady_clock::now();
        ourTimes.push_back(seconds(between - start));
        theirTimes.push_back(seconds(end - between));
    }
    uchardet_delete(detector);
    const double perText = 1e6 / static_cast<double>(table->size());
    std::printf("\ndetecting one text (median of %d rounds): detector %.2f us, uchardet %.2f us\n",
                rounds, Figures::median(ourTimes) * perText, Figures::median(theirTimes) * perText);
    std::printf("detector's time / uchardet's: %.2f (the median of the rounds' ratios)\n",
                Figures::medianRatio(ourTimes, theirTimes));
#else
    (void)rounds;
    std::printf("\nuchardet: not built in (no libuchardet-dev when this was configured)\n");
#endif
    return oursInAll.percent() >= 99 && repeated <= 5 ? 0 : 1;
}

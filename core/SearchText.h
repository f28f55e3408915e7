#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text as find-as-you-type compares it: folded so that letter case and diacritics make no
// difference ("Łódź", "LODZ" and "lodz" read the same), in UTF-8. Each file's texts are folded
// once, when they change (Playlist keeps the key), so that a keystroke only searches.
namespace SearchText {

// Lower case, without diacritics: Polish letters and the rest of Latin become their bare
// letters (ł → l, ß → ss), other scripts are case-folded. Bytes that are not UTF-8 stay as
// they are.
std::string fold(std::string_view text);
// The words of what the user typed, folded; blanks separate them.
std::vector<std::string> words(std::string_view query);
// Whether every word is in the key; no words match every key.
bool matches(std::string_view key, const std::vector<std::string>& words);
// Whether every key that matches `narrower` matches `wider` too: each of wider's words is
// inside one of narrower's, as when the user types on.
bool narrows(const std::vector<std::string>& narrower, const std::vector<std::string>& wider);

} // namespace SearchText

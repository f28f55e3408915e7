/*
 * Resolves one playlist entry to a local path in three steps: text that cannot name a local file
 * is refused, the possible spellings are listed in order of likelihood, and one is chosen by
 * asking which exists. That order matters, because the first spelling is also the answer when none
 * is found.
 */
#include "EntryPath.h"

#include "text/AsciiCase.h"
#include "text/EncodingGuess.h"
#include "text/FileUri.h"
#include "text/PathText.h"
#include "text/TextEncoding.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A drive letter counts even without a backslash after the colon, so "C:a.mp3" is not joined to
// the playlist's folder.
bool isWindowsAbsolute(std::string_view text) {
    return text.starts_with('\\') ||
           (text.size() >= 2 && AsciiCase::isLetter(text[0]) && text[1] == ':');
}

// The names the text may stand for, most likely first.
std::vector<std::string> encodings(const std::string& bytes) {
    // The untouched bytes always come first, so the list is never empty and choosing can fall back
    // on its front.
    std::vector<std::string> names{bytes};
    if (TextEncoding::isUtf8(bytes))
        return names;
    for (std::string& text : EncodingGuess::readings(bytes))
        names.push_back(std::move(text));
    return names;
}

std::vector<std::string> candidates(const std::string& bytes, const EntryPath::Rules& rules) {
    const bool relative = rules.relativeToFolder && EntryPath::readsAsRelative(bytes);
    std::vector<std::string> paths;
    for (const std::string& name : encodings(bytes)) {
        if (!relative) {
            paths.push_back(PathText::canonical(name));
            continue;
        }
        const std::string& start = rules.folder;
        paths.push_back(PathText::canonical(start + name));
        // A backslash is an ordinary byte in a Linux file name, so the literal spelling goes
        // first: in /m/, "cd1\a.mp3" gives "/m/cd1\a.mp3", then "/m/cd1/a.mp3".
        if (name.find('\\') != std::string::npos) {
            std::string slashes = name;
            std::replace(slashes.begin(), slashes.end(), '\\', '/');
            paths.push_back(PathText::canonical(start + slashes));
        }
    }
    return paths;
}

std::string choose(const std::vector<std::string>& paths, const EntryPath::Rules& rules) {
    // A lone candidate is taken without asking whether it exists, so an entry whose file is
    // missing is still kept.
    if (paths.size() > 1 && rules.exists) {
        for (const std::string& path : paths)
            if ((*rules.exists)(path))
                return path;
    }
    return paths.front();
}

} // namespace

bool EntryPath::isUrl(std::string_view text) {
    return FileUri::isUri(text) && !FileUri::isFileUri(text);
}

bool EntryPath::readsAsRelative(std::string_view text) {
    return !text.empty() && !text.starts_with('/') && !isWindowsAbsolute(text) &&
           !FileUri::isUri(text);
}

EntryPath::Result EntryPath::resolve(std::string_view text, const Rules& rules) {
    if (text.size() > longestLine)
        return {Outcome::TooLong, {}};
    std::string bytes;
    if (FileUri::isFileUri(text)) {
        std::optional<std::string> path = FileUri::toLocalPath(text);
        if (!path)
            return {Outcome::NotLocal, {}};
        bytes = std::move(*path);
    } else if (isUrl(text)) {
        return {Outcome::NotLocal, {}};
    } else {
        bytes = text;
    }
    std::string path = choose(candidates(bytes, rules), rules);
    // Measured again here, since joining the folder to a short name can make a path that is too
    // long.
    if (path.size() > longestPath)
        return {Outcome::TooLong, {}};
    return {Outcome::Local, std::move(path)};
}

#include "EntryPath.h"

#include "text/AsciiCase.h"

#include "text/PercentEscapes.h"
#include "text/TextEncoding.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (const std::optional<char> byte = PercentEscapes::byteAt(text, i)) {
            bytes += *byte;
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The path a file URL names on this computer; nothing for another computer's.
std::optional<std::string> pathOfFileUrl(std::string_view text) {
    std::string_view rest = text.substr(5); // after "file:"
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        const bool local =
            host.empty() || (host.size() == 9 && AsciiCase::startsWith(host, "localhost"));
        if (slash == std::string_view::npos || !local)
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path = percentDecoded(rest);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

bool isWindowsAbsolute(std::string_view text) {
    return text.starts_with('\\') || (text.size() >= 2 && isLetter(text[0]) && text[1] == ':');
}

// The names the text may stand for, most likely first.
std::vector<std::string> encodings(const std::string& bytes) {
    std::vector<std::string> names{bytes};
    if (TextEncoding::isUtf8(bytes))
        return names;
    for (std::string& text : TextEncoding::readings(bytes))
        names.push_back(std::move(text));
    return names;
}

std::vector<std::string> candidates(const std::string& bytes, const EntryPath::Rules& rules) {
    const bool relative = rules.relativeToFolder && EntryPath::readsAsRelative(bytes);
    std::vector<std::string> paths;
    for (const std::string& name : encodings(bytes)) {
        if (!relative) {
            paths.push_back(name);
            continue;
        }
        const std::string& start = rules.folder;
        paths.push_back(start + name);
        if (name.find('\\') != std::string::npos) {
            std::string slashes = name;
            std::replace(slashes.begin(), slashes.end(), '\\', '/');
            paths.push_back(start + slashes);
        }
    }
    return paths;
}

std::string choose(const std::vector<std::string>& paths, const EntryPath::Rules& rules) {
    if (paths.size() > 1 && rules.exists) {
        for (const std::string& path : paths)
            if ((*rules.exists)(path))
                return path;
    }
    return paths.front();
}

} // namespace

bool EntryPath::isUrl(std::string_view text) {
    const size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon < 2 || !isLetter(text.front()))
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](char c) {
                           return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                                  c == '.';
                       }) &&
           !AsciiCase::startsWith(text, "file:");
}

bool EntryPath::readsAsRelative(std::string_view text) {
    return !text.empty() && !text.starts_with('/') && !isWindowsAbsolute(text) && !isUrl(text) &&
           !AsciiCase::startsWith(text, "file:");
}

EntryPath::Result EntryPath::resolve(std::string_view text, const Rules& rules) {
    if (text.size() > longestLine)
        return {Outcome::TooLong, {}};
    std::string bytes;
    if (AsciiCase::startsWith(text, "file:")) {
        std::optional<std::string> path = pathOfFileUrl(text);
        if (!path)
            return {Outcome::NotLocal, {}};
        bytes = std::move(*path);
    } else if (isUrl(text)) {
        return {Outcome::NotLocal, {}};
    } else {
        bytes = text;
    }
    std::string path = choose(candidates(bytes, rules), rules);
    if (path.size() > longestPath)
        return {Outcome::TooLong, {}};
    return {Outcome::Local, std::move(path)};
}

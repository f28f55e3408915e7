/*
 * Tells addresses from plain names and converts between file addresses and local paths.
 * toLocalPath() peels the address from the left: the scheme, then an optional host, then the
 * escapes, and last it has PathText settle the spelling; a step that fails ends in nothing, not in
 * a partial path. forEachLocalPath() runs each address of a list through the same function, and
 * fromLocalPath() goes the other way.
 */
#include "FileUri.h"

#include "AsciiCase.h"
#include "PathText.h"
#include "PercentEscapes.h"
#include "TextLines.h"

namespace {

constexpr std::string_view fileScheme = "file:";

bool isSchemeChar(char c) {
    return AsciiCase::isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isUnreserved(char c) {
    return AsciiCase::isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Whether the text starts with a scheme of two or more characters and "://".
bool hasNetworkScheme(std::string_view text) {
    const size_t end = text.find("://");
    if (end == std::string_view::npos || end < 2 || !AsciiCase::isLetter(text.front()))
        return false;
    for (size_t i = 1; i < end; ++i)
        if (!isSchemeChar(text[i]))
            return false;
    return true;
}

// The bytes the escapes stand for. A zero byte ends a path early, and an escaped slash would
// split a name in two: either makes the address name no file.
std::optional<std::string> unescapedPath(std::string_view escaped) {
    std::string path;
    path.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\0')
            return std::nullopt;
        if (escaped[i] != '%') {
            path.push_back(escaped[i]);
            continue;
        }
        const std::optional<char> byte = PercentEscapes::byteAt(escaped, i);
        if (!byte || *byte == '\0' || *byte == '/')
            return std::nullopt;
        path.push_back(*byte);
        // Skips the two digits; the loop's own step skips the '%'.
        i += 2;
    }
    return path;
}

} // namespace

bool FileUri::isUri(std::string_view text) {
    return isFileUri(text) || hasNetworkScheme(text);
}

bool FileUri::isFileUri(std::string_view text) {
    return AsciiCase::startsWith(text, fileScheme);
}

std::optional<std::string> FileUri::toLocalPath(std::string_view uri) {
    if (!isFileUri(uri))
        return std::nullopt;
    std::string_view rest = uri.substr(fileScheme.size());
    // Looked for before unescaping, so that an escaped mark stays part of the name: "/a%3Fb" still
    // becomes "/a?b".
    if (rest.find_first_of("?#") != std::string_view::npos)
        return std::nullopt; // a query or fragment names no file
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // Only this machine's files: a file on another host is not ours to open.
        if (!host.empty() && !AsciiCase::equal(host, "localhost"))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::optional<std::string> path = unescapedPath(rest);
    // Only after unescaping, so that escaped dots count as well: "/a/%2E%2E/b" becomes "/b".
    if (path)
        *path = PathText::canonical(*path);
    return path;
}

std::string FileUri::fromLocalPath(std::string_view path) {
    std::string uri = "file://";
    // Room for the worst case, where each byte grows into a three-character escape.
    uri.reserve(uri.size() + path.size() * 3);
    for (const char c : path) {
        if (isUnreserved(c) || c == '/')
            uri.push_back(c);
        else
            PercentEscapes::append(uri, c);
    }
    return uri;
}

std::size_t FileUri::forEachLocalPath(std::string_view uriList,
                                      const std::function<bool(std::string)>& take) {
    std::size_t notLocal = 0;
    TextLines lines(uriList, TextLines::Breaks::Any);
    while (const std::optional<std::string_view> line = lines.next()) {
        const std::string_view address = TextLines::trimmed(*line);
        if (address.empty() || address.starts_with('#'))
            continue;
        std::optional<std::string> path = toLocalPath(address);
        // A path that take() turns down ends the loop but is not counted, as it was a local one.
        if (!path)
            ++notLocal;
        else if (!take(std::move(*path)))
            break;
    }
    return notLocal;
}

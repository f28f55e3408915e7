#include "FileUri.h"

#include "AsciiCase.h"
#include "PercentEscapes.h"

#include <cctype>

namespace {

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

std::string_view FileUri::scheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    size_t end = 1;
    while (end < text.size() && isSchemeChar(text[end]))
        ++end;
    if (end >= text.size() || text[end] != ':')
        return {};
    return text.substr(0, end);
}

bool FileUri::isUri(std::string_view text) {
    const std::string_view found = scheme(text);
    if (found.empty())
        return false;
    const std::string_view rest = text.substr(found.size() + 1);
    return rest.starts_with("//") || (AsciiCase::equal(found, "file") && rest.starts_with('/'));
}

bool FileUri::isFileUri(std::string_view text) {
    return isUri(text) && AsciiCase::equal(scheme(text), "file");
}

std::optional<std::string> FileUri::toLocalPath(std::string_view uri) {
    if (!isFileUri(uri))
        return std::nullopt;
    std::string_view rest = uri.substr(scheme(uri).size() + 1);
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
    return decode(rest);
}

std::optional<std::string> FileUri::decode(std::string_view escaped) {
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
        // A zero byte ends a path early, and an escaped slash would split a name in two.
        if (!byte || *byte == '\0' || *byte == '/')
            return std::nullopt;
        path.push_back(*byte);
        i += 2;
    }
    if (!path.starts_with('/'))
        return std::nullopt;
    return path;
}

std::string FileUri::fromLocalPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(uri.size() + path.size() * 3);
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) || c == '/') {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(hex[byte >> 4]);
            uri.push_back(hex[byte & 0xF]);
        }
    }
    return uri;
}

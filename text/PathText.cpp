/*
 * Splits and normalises paths as plain text, with '/' as the only separator and no look at the
 * disk. extension() builds on fileName(), so a dot in a folder's name does not count.
 */
#include "PathText.h"

#include <vector>

std::string PathText::fileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PathText::folderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string PathText::extension(std::string_view path) {
    const std::string name = fileName(path);
    // "a.tar.gz" gives ".gz", and ".ukryty" counts as all extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PathText::canonical(std::string_view path) {
    if (!path.starts_with('/'))
        return std::string(path);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // start passes the size only after the last part, which may be empty. "/a/./b//../c/" keeps a
    // and b, drops b at "..", then adds c: "/a/c".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty())
        return "/";
    std::string clean;
    clean.reserve(path.size());
    for (const std::string_view part : parts) {
        clean += '/';
        clean += part;
    }
    return clean;
}

#include "PathText.h"

#include <algorithm>
#include <array>

std::string PathText::fileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathText::folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PathText::extension(const std::string& path) {
    const std::string name = fileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool PathText::isMediaFile(const std::string& path) {
    static const std::array<std::string, 5> accepted = {".mp3", ".avi", ".wav", ".wmv", ".wma"};
    std::string ext = extension(path);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return std::find(accepted.begin(), accepted.end(), ext) != accepted.end();
}

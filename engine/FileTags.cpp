#include "FileTags.h"

#include <array>
#include <utility>

namespace {

using Field = std::string FileTags::*;

constexpr std::array<std::pair<std::string_view, Field>, 7> fields{{
    {"title", &FileTags::title},
    {"artist", &FileTags::artist},
    {"album", &FileTags::album},
    {"track", &FileTags::track},
    {"disc", &FileTags::disc},
    {"year", &FileTags::year},
    {"genre", &FileTags::genre},
}};

constexpr std::string_view coverName = "cover";

std::string oneLine(std::string_view text) {
    std::string line(text.substr(0, FileTags::longestText));
    for (char& c : line)
        if (c == '\t' || c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    return line;
}

} // namespace

bool FileTags::empty() const {
    return *this == FileTags{};
}

std::string FileTags::lines() const {
    std::string text;
    for (const auto& [name, field] : fields) {
        if ((this->*field).empty())
            continue;
        text.append(name).append("\t").append(oneLine(this->*field)).append("\n");
    }
    if (coverInside)
        text.append(coverName).append("\t1\n");
    return text;
}

bool FileTags::sayLengthIsGuessed(std::string_view lines) {
    return lines.substr(0, lengthGuessedLine.size()) == lengthGuessedLine;
}

FileTags FileTags::fromLines(std::string_view lines) {
    FileTags tags;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, tab);
        const std::string_view value = line.substr(tab + 1);
        if (name == coverName) {
            tags.coverInside = value == "1";
            continue;
        }
        for (const auto& [known, field] : fields)
            if (name == known)
                tags.*field = oneLine(value);
    }
    return tags;
}

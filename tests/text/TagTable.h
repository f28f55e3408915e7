#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The titles and artists of tests/text/tag_table.tsv (made by make_tag_table.py), each in an
// encoding it was written in: what the detector's test and its benchmark read.
struct TagText {
    std::string language; // "polish", "czech", "german", "english"
    std::string encoding; // the name TextEncoding gives it, or "ascii"
    std::string bytes;
    std::string text; // in UTF-8
};

// The table's lines; nothing when the file cannot be read or a line is not in its form.
inline std::optional<std::vector<TagText>> readTagTable(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::vector<TagText> table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        TagText tag;
        std::string hex;
        if (!std::getline(fields, tag.language, '\t') ||
            !std::getline(fields, tag.encoding, '\t') || !std::getline(fields, hex, '\t') ||
            !std::getline(fields, tag.text) || hex.size() % 2 != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const std::string pair = hex.substr(i, 2);
            if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return std::nullopt;
            tag.bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
        }
        table.push_back(std::move(tag));
    }
    return table;
}

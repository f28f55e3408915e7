#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The lines of a text, one after another, without copying them; linear in the text's length
// however long or short its lines are.
class TextLines {
public:
    enum class Breaks {
        // A line ends at a line feed; a carriage return just before it belongs to the line end,
        // any other to the line. Our own playlist files, which may hold such names.
        LineFeed,
        // A line ends at a carriage return, a line feed, or both together: texts written on any
        // system.
        Any,
    };

    TextLines(std::string_view text, Breaks breaks) : text_(text), breaks_(breaks) {}

    // The text without the spaces and tabs at either end.
    static std::string_view trimmed(std::string_view text);

    // The next line without its line end; nothing after the last. A last line without a line
    // end counts; an empty text has no lines.
    std::optional<std::string_view> next();

private:
    // Where the next such byte lies at or after the current line's start; the text's size when
    // there is none. Each is looked for again only once the lines have passed it, so that no
    // byte is searched more than once for each.
    std::size_t nextOf(char byte, std::size_t& cached);

    std::string_view text_;
    Breaks breaks_;
    std::size_t start_ = 0;
    std::size_t lineFeed_ = 0;
    std::size_t carriageReturn_ = 0;
    bool searched_ = false;
};

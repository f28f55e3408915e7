/*
 * Hands out a text's lines as views into it. Each next() takes the nearest line end from two
 * remembered positions, then moves start_ past it, so a position still ahead serves later calls
 * without another search.
 */
#include "TextLines.h"

#include <algorithm>

std::size_t TextLines::nextOf(char byte, std::size_t& cached) {
    if (!searched_ || cached < start_) {
        const std::size_t found = text_.find(byte, start_);
        cached = found == std::string_view::npos ? text_.size() : found;
    }
    return cached;
}

std::string_view TextLines::trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string_view> TextLines::next() {
    if (start_ >= text_.size())
        return std::nullopt;
    const bool any = breaks_ == Breaks::Any;
    const std::size_t lineFeed = nextOf('\n', lineFeed_);
    const std::size_t end = any ? std::min(lineFeed, nextOf('\r', carriageReturn_)) : lineFeed;
    // Set only after the lookups above: both positions begin at 0, which would otherwise pass for
    // a line end found there.
    searched_ = true;
    std::string_view line = text_.substr(start_, end - start_);
    // Without a line end this passes the text's size, and the next call stops. "a\n" also stops
    // after "a", with no empty line following.
    std::size_t after = end + 1;
    if (!any && end < text_.size() && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    else if (any && end < text_.size() && text_[end] == '\r' && after < text_.size() &&
             text_[after] == '\n')
        ++after;
    start_ = after;
    return line;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A length in seconds as playlists of other players state it: "215", "-1", "215.4".
class LengthText {
public:
    // The whole seconds at the start of the text (after blanks; a fraction is cut off);
    // nothing for an unknown length (zero or negative) or one that is no number or too big to be
    // one of a real file.
    static std::optional<std::int64_t> seconds(std::string_view text);
};

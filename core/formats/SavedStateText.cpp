/*
 * Writes the player's state as lines of a key and a value closed by a checksum, and reads it back
 * in one of two ways. The strict way checks the checksum first and refuses the whole text at the
 * first bad line; the lenient way needs only the header and passes over what it cannot read. Both
 * feed the lines to the same reader, which gathers a state and settles it at the end, when the
 * list's length is known. Keys whose value is text are handled one by one, the numeric ones
 * through a table.
 */
#include "SavedStateText.h"

#include "text/PercentEscapes.h"
#include "text/TextEncoding.h"

#include "files/Checksum.h"
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>

#include <limits>
#include <map>

namespace {

constexpr std::string_view endKey = "end ";

std::string checksum(std::string_view bytes) {
    const std::uint64_t hash = Checksum::fnv1a(bytes);
    // Sixteen hex digits and the closing zero. The leading zeros are kept, so the text always has
    // the same length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string escaped(const std::string& path) {
    std::string text;
    for (const char byte : path) {
        // The percent sign is escaped too, or a path that really holds "%0A" would come back with
        // a line feed in it.
        if (byte == '%')
            text += "%25";
        else if (byte == '\n')
            text += "%0A";
        else if (byte == '\r')
            text += "%0D";
        else
            text += byte;
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string path;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // A percent sign that starts no valid escape makes the whole path unreadable, rather than
        // being taken as itself.
        const std::optional<char> byte = PercentEscapes::byteAt(text, i);
        if (!byte)
            return std::nullopt;
        path += *byte;
        // With the loop's own step this passes the three characters of an escape such as "%0A".
        i += 2;
    }
    return path;
}

void line(std::string& text, std::string_view key, const std::string& value) {
    text += key;
    text += ' ';
    text += value;
    text += '\n';
}

std::string geometryText(const WindowGeometry& geometry) {
    return std::to_string(geometry.x) + " " + std::to_string(geometry.y) + " " +
           std::to_string(geometry.width) + " " + std::to_string(geometry.height);
}

// The whole numbers of the text, separated by single spaces; nothing when it is anything else.
std::optional<std::vector<std::int64_t>> numbers(std::string_view text) {
    std::vector<std::int64_t> found;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        std::int64_t value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // A number must end at the text's end or at a space. from_chars skips no blanks, so in "1
        // 2" the second space fails as the start of a number.
        if (error != std::errc() || (next != end && *next != ' '))
            return std::nullopt;
        found.push_back(value);
        at = next == end ? end : next + 1;
    }
    // The loop ends quietly after "1 2 ", so the trailing space is caught here. An empty text has
    // no numbers, and that test comes first because back() needs at least one character.
    if (found.empty() || text.back() == ' ')
        return std::nullopt;
    return found;
}

int clamped(std::int64_t value, std::int64_t low, std::int64_t high) {
    // The cast loses nothing as long as both bounds fit an int, as those of the callers do.
    return static_cast<int>(std::clamp(value, low, high));
}

class Reader {
public:
    bool take(std::string_view key, std::string_view value) {
        if (key == "tag-encoding") {
            // A name this version does not know leaves the encoding automatic.
            const auto known = TextEncoding::encodingNamed(value);
            state_.tagEncoding =
                TextEncoding::nameOf(known.value_or(TextEncoding::Encoding::Automatic));
            return true;
        }
        if (key == "place") {
            std::optional<ResumePlace> place = placeOf(value);
            if (!place)
                return false;
            state_.places.push_back(std::move(*place));
            return true;
        }
        if (key == "entry") {
            std::optional<std::string> path = unescaped(value);
            if (!path)
                return false;
            state_.playlist.push_back(std::move(*path));
            return true;
        }
        const std::optional<std::vector<std::int64_t>> values = numbers(value);
        // A value that is not numeric is an error only for a key in the table; for an unknown key
        // the line counts as read, which lets later versions add items of any form.
        if (!values)
            return known(key) == nullptr;
        if (const auto* apply = known(key))
            return (*apply)(*values, state_);
        return true;
    }

    SavedState finish() {
        // This waits for the end because "current" is written before the entries it points into.
        // The position goes with the index, since it means nothing without an entry.
        if (state_.current >= static_cast<std::int64_t>(state_.playlist.size()) ||
            state_.current < 0) {
            state_.current = -1;
            state_.positionMs = 0;
        }
        keepQueuedEntriesListed();
        // The state is moved out, so a reader is good for one finish.
        return std::move(state_);
    }

private:
    // "<position> <device> <inode> <size> <modified> <path>"; a place at or before the start is
    // no place.
    static std::optional<ResumePlace> placeOf(std::string_view value) {
        std::size_t space = std::string_view::npos; // the search starts at npos + 1, that is 0
        for (int field = 0; field < 5; ++field) {
            // Only the first five spaces separate fields; everything after the fifth is the path,
            // which may hold spaces of its own.
            space = value.find(' ', space + 1);
            if (space == std::string_view::npos)
                return std::nullopt;
        }
        const std::optional<std::vector<std::int64_t>> values = numbers(value.substr(0, space));
        std::optional<std::string> path = unescaped(value.substr(space + 1));
        // Five fields may still fail to be five numbers: an empty one leaves a double or leading
        // space, which numbers refuses.
        if (!values || values->size() != 5 || !path || path->empty() || (*values)[0] <= 0)
            return std::nullopt;
        const std::vector<std::int64_t>& v = *values;
        // The position comes first in the line but last in the struct, hence v[0] at the end.
        return ResumePlace{std::move(*path), v[1], v[2], v[3], v[4], v[0]};
    }

    // Entries queued that the list does not have, or queued twice, are passed over.
    void keepQueuedEntriesListed() {
        std::vector<int> kept;
        std::vector<bool> queued(state_.playlist.size(), false);
        for (const int entry : state_.queue) {
            // With three entries listed, a queue of 2, 0, 2, 5 becomes 2, 0: the second 2 is a
            // repeat and 5 is past the list. The range test must come before the lookup in queued.
            if (entry < 0 || entry >= static_cast<std::int64_t>(state_.playlist.size()) ||
                queued[static_cast<unsigned>(entry)])
                continue;
            queued[static_cast<unsigned>(entry)] = true;
            kept.push_back(entry);
        }
        state_.queue = std::move(kept);
    }

    using Apply = std::function<bool(const std::vector<std::int64_t>&, SavedState&)>;

    // The table is built once and not changed afterwards, so the pointers given out stay good.
    // Null means an unknown key.
    static const Apply* known(std::string_view key) {
        static const std::map<std::string_view, Apply> items = {
            {"volume", one([](std::int64_t v, SavedState& s) { s.volume = clamped(v, 0, 1000); })},
            {"random", one([](std::int64_t v, SavedState& s) { s.random = v != 0; })},
            {"repeat", one([](std::int64_t v, SavedState& s) { s.repeat = v != 0; })},
            {"current", one([](std::int64_t v, SavedState& s) {
                 // An index too large for an int becomes the largest int instead of wrapping to a
                 // small one that might name a real entry; finish then turns it into -1.
                 s.current = clamped(v, -1, std::numeric_limits<int>::max());
             })},
            {"position", one([](std::int64_t v, SavedState& s) {
                 s.positionMs = std::max<std::int64_t>(v, 0);
             })},
            {"queued", one([](std::int64_t v, SavedState& s) {
                 // Each line adds to the queue, where the other numeric items replace what was
                 // set. Out-of-range indexes are kept for now and dropped in finish.
                 s.queue.push_back(clamped(v, -1, std::numeric_limits<int>::max()));
             })},
            {"resume-long-files",
             one([](std::int64_t v, SavedState& s) { s.resumeLongFiles = v != 0; })},
            {"places-kept", one([](std::int64_t v, SavedState& s) { s.placesKept = v != 0; })},
            {"playlist-shown",
             one([](std::int64_t v, SavedState& s) { s.playlistShown = v != 0; })},
            {"playlist-columns", one([](std::int64_t v, SavedState& s) {
                 s.playlistColumns = clamped(v, 0, std::numeric_limits<int>::max());
             })},
            {"player-window", geometry(&SavedState::playerWindow)},
            {"playlist-window", geometry(&SavedState::playlistWindow)},
        };
        const auto found = items.find(key);
        return found == items.end() ? nullptr : &found->second;
    }

    // Wraps a setter for items of exactly one number; any other count makes the line bad. The
    // plain function pointer means the setters in the table can capture nothing.
    static Apply one(void (*set)(std::int64_t, SavedState&)) {
        return [set](const std::vector<std::int64_t>& values, SavedState& state) {
            if (values.size() != 1)
                return false;
            set(values[0], state);
            return true;
        };
    }

    // The pointer to a member lets one function serve both windows.
    static Apply geometry(std::optional<WindowGeometry> SavedState::*window) {
        return [window](const std::vector<std::int64_t>& v, SavedState& state) {
            if (v.size() != 4)
                return false;
            constexpr std::int64_t far = 1 << 20; // no screen is wider
            // A size of zero or less leaves the window unset, yet the line counts as read, so it
            // does not cost the user the rest of the state.
            if (v[2] > 0 && v[3] > 0)
                state.*window = WindowGeometry{clamped(v[0], -far, far), clamped(v[1], -far, far),
                                               clamped(v[2], 1, far), clamped(v[3], 1, far)};
            return true;
        };
    }

    SavedState state_;
};

// The bytes before the last line when that line is a checksum that matches them.
std::optional<std::string_view> checkedBody(std::string_view text) {
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    // Starting two from the end steps over the final line feed to find the one before the last
    // line. For a text of just "\n" the subtraction wraps and that byte itself is found; the last
    // line is then empty and fails the key test below.
    const size_t lastStart = text.rfind('\n', text.size() - 2);
    if (lastStart == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(0, lastStart + 1);
    const std::string_view last = text.substr(lastStart + 1, text.size() - lastStart - 2);
    // The body includes the line feed before the "end" line, the same bytes that format had
    // written when it took the checksum.
    if (!last.starts_with(endKey) || last.substr(endKey.size()) != checksum(body))
        return std::nullopt;
    return body;
}

// Hands each "key value" line of the text to the reader. Stops at the first line that does not
// read and answers false, unless told to pass over such lines.
bool readItems(std::string_view text, Reader& reader, bool passOverBadLines) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view item = text.substr(0, end);
        // The line is removed before it is read, so the loop moves on even when the line is bad. A
        // last line without a line feed is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const size_t space = item.find(' ');
        const bool read = space != std::string_view::npos &&
                          reader.take(item.substr(0, space), item.substr(space + 1));
        if (!read && !passOverBadLines)
            return false;
    }
    return true;
}

} // namespace

std::string SavedStateText::format(const SavedState& state) {
    std::string text(header);
    line(text, "volume", std::to_string(state.volume));
    line(text, "random", state.random ? "1" : "0");
    line(text, "repeat", state.repeat ? "1" : "0");
    line(text, "current", std::to_string(state.current));
    line(text, "position", std::to_string(state.positionMs));
    // An unset window gets no line, and reading a state without one leaves it unset.
    if (state.playerWindow)
        line(text, "player-window", geometryText(*state.playerWindow));
    if (state.playlistWindow)
        line(text, "playlist-window", geometryText(*state.playlistWindow));
    line(text, "playlist-shown", state.playlistShown ? "1" : "0");
    line(text, "playlist-columns", std::to_string(state.playlistColumns));
    line(text, "tag-encoding", state.tagEncoding);
    for (const int entry : state.queue)
        line(text, "queued", std::to_string(entry));
    line(text, "resume-long-files", state.resumeLongFiles ? "1" : "0");
    if (state.placesKept)
        line(text, "places-kept", "1");
    for (const ResumePlace& place : state.places)
        line(text, "place",
             std::to_string(place.positionMs) + " " + std::to_string(place.device) + " " +
                 std::to_string(place.inode) + " " + std::to_string(place.size) + " " +
                 std::to_string(place.modifiedNs) + " " + escaped(place.path));
    for (const std::string& path : state.playlist)
        line(text, "entry", escaped(path));
    // The checksum is worked out as an argument, before line appends anything, so it covers every
    // byte up to the "end" line and none of that line.
    line(text, "end", checksum(text));
    return text;
}

std::optional<SavedState> SavedStateText::parse(std::string_view text) {
    const std::optional<std::string_view> body = checkedBody(text);
    // The header is checked even under a matching checksum, because another version's file may be
    // whole too. It also makes the substr below valid.
    if (!body || !body->starts_with(header))
        return std::nullopt;
    Reader reader;
    if (!readItems(body->substr(header.size()), reader, false))
        return std::nullopt;
    return reader.finish();
}

SavedState SavedStateText::recover(std::string_view text) {
    if (!text.starts_with(header))
        return {};
    // A line cut short at the end may be a path cut short: it is left out.
    text = text.substr(0, text.rfind('\n') + 1);
    Reader reader;
    // The header ends in a line feed, so the cut above cannot reach into it. An "end" line may
    // still be here; its key is unknown to the reader, which passes over it.
    readItems(text.substr(header.size()), reader, true);
    return reader.finish();
}

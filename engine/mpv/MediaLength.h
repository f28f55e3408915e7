#pragma once

#include <optional>
#include <string>

class Deadline;
class OpenedFile;

// Lengths of media files read with libavformat, without touching what plays.
//
// A length is only given to a file the player can play: the format is found by the player's
// own rule, one of the streams it would play must decode, and a length the header states is
// only believed when the file's size can hold it (else the frames or packets are counted). So
// a length and the playing agree: "unreadable" for what will not play, never 0:00:00 for what
// will, never the promise of a cut file's header.
//
// Each file is opened once, without blocking, and read through that one descriptor, in chunks;
// every read stops at a deadline of a few seconds. Every function may be called from any thread,
// several at once.
class MediaLength {
public:
    static constexpr int unreadable = -1;

    // Whole seconds, cut toward zero; `unreadable` when the file cannot be played at all (not a
    // regular file, not media, no stream that decodes, nothing in it to play). The path must
    // already be an absolute path (LocalFile). Kept per file as long as the file is unchanged.
    static int secondsOrUnreadable(const std::string& absolutePath);

    // The same with 0 for `unreadable`.
    static int seconds(const std::string& absolutePath);

    // The exact playing time; nothing when the file cannot be played. Read anew each time.
    static std::optional<double> measure(const std::string& absolutePath);

private:
    static std::optional<double> measure(const OpenedFile& file, const std::string& name,
                                         const Deadline& deadline);
};

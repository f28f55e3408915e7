#pragma once

#include "engine/FileTags.h"

#include <cstddef>
#include <functional>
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
    // A file, but nothing in it can be played: not media, no stream that decodes, nothing to
    // play.
    static constexpr int unreadable = -1;
    // No regular file at the path (any more): missing, or a folder, FIFO or device by now.
    static constexpr int noFile = -2;

    // Whole seconds, cut toward zero; else `unreadable` or `noFile`, as DlugoscLubBlad answers.
    // The path must already be an absolute path (LocalFile). Kept per file as long as the file
    // is unchanged.
    static int secondsOrUnreadable(const std::string& absolutePath);

    // The length as secondsOrUnreadable gives it, and the file's tags, read in the same pass and
    // kept with the length.
    // When the deadline cut the reading short, the length is a guess (from the part read, or
    // `unreadable` when too little was), and it is not kept.
    // A file whose header would take libavformat longer than the deadline (tags of many
    // thousands of frames, a header that ran out of time) is refused: `unreadable`, and kept so.
    struct Description {
        int seconds = unreadable;
        FileTags tags;
        bool guessed = false;
        bool refused = false;
    };
    static Description describe(const std::string& absolutePath);
    static Description describe(const std::string& absolutePath, const Deadline& deadline);

    // The picture inside the file (a cover), as the file holds it (JPEG, PNG); empty when there
    // is none. Read anew each time.
    static std::string embeddedPicture(const std::string& absolutePath);
    // The same copied straight into the caller's memory, as much as fits the capacity; returns
    // its whole size (0: none), so that one reading tells both.
    static std::size_t embeddedPicture(const std::string& absolutePath, unsigned char* into,
                                       std::size_t capacity);

    // The file was refused for what its header would cost, or would be: known so from an earlier
    // reading of this very file (unchanged since), else found from its tags' frame headers
    // alone, and then kept. For the player, before it lets libavformat open the file.
    static bool refused(const std::string& absolutePath);

    // The same with 0 for `unreadable` and `noFile`.
    static int seconds(const std::string& absolutePath);

    // The exact playing time; nothing when the file cannot be played. Read anew each time.
    static std::optional<double> measure(const std::string& absolutePath);

private:
    // Calls `use` with the picture's bytes while the file is open; not at all when it has none.
    static void withEmbeddedPicture(
        const std::string& absolutePath,
        const std::function<void(const unsigned char* bytes, std::size_t size)>& use);
    static std::optional<double> measure(const OpenedFile& file, const std::string& name,
                                         const Deadline& deadline, FileTags* tags = nullptr,
                                         bool* refused = nullptr);
};

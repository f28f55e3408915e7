#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Turns the text of a playlist entry into the path of a local file. Nothing here opens a file:
// whether a candidate exists is asked of the caller's function, so that the rules can be
// tested without the files.
//
// The rules, in order:
// - a file URL gives its path as FileUri::toLocalPath reads it, the same as from a drop, the
//   command line or MPRIS: every %XX turned back into the exact byte; one that names no file on
//   this computer (another host, a query, an escaped slash...) is skipped and counted;
// - any other URL ("http://…", "rtsp://…": see FileUri::isUri) names no local file, and is
//   skipped and counted;
// - where the rules of the format say so, a relative path is taken from the playlist's folder,
//   and backslashes written on Windows may stand for slashes;
// - an absolute path is spelt as every way in spells it (PathText::canonical): "../a.mp3" from
//   /m/lista/ is /m/a.mp3, the same entry as the file named so anywhere else;
// - a name that is not UTF-8 is tried as its bytes stand first, then in each of its readings
//   as old Polish or Western text, the likeliest first (EncodingGuess::readings): the first that
//   names an existing file wins, and the bytes as they stand when none does;
// - a path longer than a path can be (PATH_MAX less its terminating zero) is skipped and counted.
class EntryPath {
public:
    using FileExists = std::function<bool(const std::string&)>;

    static constexpr std::size_t longestPath = PATH_MAX - 1;
    // Room for the longest path written as a file URL, every byte as %XX, after any key.
    static constexpr std::size_t longestLine = 3 * longestPath + 64;

    struct Rules {
        std::string folder;           // the playlist's folder with its final slash; "" for none
        bool relativeToFolder = true; // relative paths are taken from the folder
        const FileExists* exists = nullptr;
    };

    enum class Outcome { Local, NotLocal, TooLong };
    struct Result {
        Outcome outcome;
        std::string path;
    };

    static Result resolve(std::string_view text, const Rules& rules);

    // Whether the text would be read as a path relative to the playlist's folder.
    static bool readsAsRelative(std::string_view text);
    // Whether the text is a URL other than a file URL.
    static bool isUrl(std::string_view text);
};

#pragma once

#include <string>
#include <string_view>

// What a media file says of itself: the tags players show, and whether a picture (a cover) is
// inside it. The engine hands them over as text lines (OpisPliku), which this class writes and
// reads, so that the program and the engine module agree on one form.
//
// The texts are as the file holds them: UTF-8 where the file says so, else the bytes of its 8-bit
// text, which the reader decodes (TextEncoding), since only it knows the encoding the user chose.
struct FileTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string track; // "3", "3/12" as the file writes it
    std::string year;
    std::string genre;
    bool coverInside = false;
    // "2", "2/3": the disc of a set the track is on; not shown, sorted by (EntryOrder).
    std::string disc = {};

    bool empty() const;
    bool operator==(const FileTags&) const = default;

    // A longer text is cut: no title is that long, and a damaged file must not fill the memory.
    static constexpr std::size_t longestText = 512;

    // One line a tag, "title\tWspaniała Łódź"; tabs, line ends and NULs inside become spaces.
    std::string lines() const;
    // What lines() wrote; lines with unknown names are passed over, so that a newer engine may
    // say more.
    static FileTags fromLines(std::string_view lines);

    // Not a tag: the line the engine puts before the tags' lines when its deadline cut the
    // reading of the file short, so that the length it gives (or "unreadable") is a guess, worth
    // reading again another time. fromLines passes it over.
    static constexpr std::string_view lengthGuessedLine = "length\tguessed\n";
    static bool sayLengthIsGuessed(std::string_view lines);
};

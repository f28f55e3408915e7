#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What a media file says of itself: the tags players show, and whether a picture (a cover) is
// inside it. The engine hands them over as text lines (OpisPliku), which this class writes and
// reads, so that the program and the engine module agree on one form.
//
// The texts are as the file holds them: UTF-8 where the file says so, else the bytes of its 8-bit
// text, which the reader decodes (TextEncoding), since only it knows the encoding the user chose.
// One kind of 8-bit text comes otherwise: libavformat reads an ID3v2 frame marked ISO 8859-1 as
// Latin-1 into UTF-8, whatever code page its bytes were written in, and such texts are marked, so
// that the reader takes them back to their bytes, and only them ("Señor" in a frame marked UTF-8
// is what it says).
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
    // The texts that are libavformat's Latin-1 reading of 8-bit bytes, one bit each in the order
    // of texts().
    unsigned latin1Readings = 0;

    bool empty() const;
    bool operator==(const FileTags&) const = default;

    using Text = std::string FileTags::*;
    // The texts, title first.
    static const std::array<Text, 7>& texts();
    bool isLatin1Reading(Text text) const;
    void setLatin1Reading(Text text, bool latin1);
    // Whether a text has a character past ASCII: only such text can be a Latin-1 reading.
    bool hasTextPastAscii() const;
    // Marks each text that is one of the readings (as libavformat gives them, cut as cut()
    // cuts), of texts read as Latin-1 from the file.
    void markLatin1Readings(const std::vector<std::string>& readings);

    // A longer text is cut: no title is that long, and a damaged file must not fill the memory.
    static constexpr std::size_t longestText = 512;
    // The text cut to longestText bytes at most, never in the middle of a UTF-8 character.
    static std::string_view cut(std::string_view text);

    // One line a tag, "title\tWspaniała Łódź"; tabs, line ends and NULs inside become spaces.
    // After the texts, a line names those that are Latin-1 readings ("latin1\ttitle album").
    std::string lines() const;
    // What lines() wrote; lines with unknown names are passed over, so that a newer engine may
    // say more. Lines written before the Latin-1 readings were told apart (a store kept by an
    // older version) have no such line: every text past ASCII in them may be one.
    static FileTags fromLines(std::string_view lines);

    // Not a tag: the line the engine puts before the tags' lines when its deadline cut the
    // reading of the file short, so that the length it gives (or "unreadable") is a guess, worth
    // reading again another time. fromLines passes it over.
    static constexpr std::string_view lengthGuessedLine = "length\tguessed\n";
    static bool sayLengthIsGuessed(std::string_view lines);
};

#pragma once

#include "TextEncoding.h"

#include <string>
#include <string_view>
#include <vector>

// Which encoding some bytes of a tag or a playlist are in, and their text read in it.
//
// Polish text came in two of them: Windows-1250 from Windows, ISO 8859-2 from Linux and the web;
// Czech in the same two, Western text (German, French...) in Windows-1252. Windows-1250 and
// ISO 8859-2 agree on ć ę ł ń ó ż and differ on ą ś ź, which each writes where the other has a
// symbol (ą is "±" in the other, ś "¶", ź "Ľ") or, in ISO 8859-2, a control character; read as
// Windows-1252, Polish letters become symbols ("Wspania³a £ódŸ"). So each reading is weighed by
// how likely its letters are in the languages the player's users have, and the symbols that
// stand where letters should speak against it. A general detector (uchardet) needs more text
// than a name or a title gives, and takes short Polish text for DOS, Mac or Vietnamese code
// pages; scripts/bench encoding compares the two on tests/text/tag_table.tsv.
namespace EncodingGuess {

using TextEncoding::Encoding;

// The encoding the bytes are in; never Automatic:
// - UTF-8 when they are well-formed UTF-8, plain ASCII among them, or UTF-8 with a stray byte or
//   a damaged character here and there (its well-formed characters past ASCII outnumber the
//   ill-formed parts four times or more);
// - otherwise the one of Windows-1250, ISO 8859-2 and Windows-1252 whose reading is the likeliest
//   text in one of the languages the player's users have: Polish above all, Czech, German,
//   English and the other Western languages. Each character outside ASCII counts with its
//   frequency in the language (a letter the language does not use hardly at all); a symbol
//   counts little, less against a letter and next to nothing between two ("Wspania³a"); a letter
//   where the language never puts it ("ą" before a vowel) counts little. The best pair of
//   encoding and language wins; on equal terms Windows-1250 (most Polish tags were written on
//   Windows), then ISO 8859-2, then Windows-1252. A reading with a byte the encoding lacks is
//   out, and ISO 8859-2 lacks the control characters;
// - when each of them lacks a byte, the one that lacks the fewest.
Encoding detect(std::string_view bytes);

// The text of the bytes in UTF-8. Automatic: well-formed UTF-8 as it is, UTF-8 with a stray
// byte here and there with each ill-formed part as U+FFFD, anything else in the encoding
// detect() names, or as Latin-1 when each of the eight-bit encodings lacks one of its
// bytes, so that no byte is lost. Forced: in that encoding whatever the bytes are (UTF-8 too),
// and a byte it lacks, or a sequence that is not UTF-8 when it is UTF-8, as U+FFFD.
std::string decode(std::string_view bytes, Encoding forced = Encoding::Automatic);

// FFmpeg reads an ID3v2 frame marked ISO 8859-1 as Latin-1, whatever the bytes were. For text
// known to be such a reading: when every character is at most U+00FF and one is past ASCII, its
// characters are taken back as the bytes they were and decoded again (as decode() does with
// forced): "Wspania³a £ódŸ" becomes "Wspaniała Łódź", UTF-8 bytes in such a frame their
// text. Any other UTF-8 text stays as it is; bytes that are not UTF-8 at all are decoded. Text
// that is no Latin-1 reading ("Señor" from a frame marked UTF-8) must not be given to it.
std::string repairLatin1Reading(std::string_view text, Encoding forced = Encoding::Automatic);

// The texts that bytes which are not UTF-8 may stand for, in UTF-8 and each once, the
// likeliest first: Windows-1250, ISO 8859-2 and Windows-1252 in the order of detect()'s
// weighing, then Latin-1, which reads any bytes.
std::vector<std::string> readings(std::string_view bytes);
// Text to show: decode() of the bytes, the encoding detected.
std::string readable(std::string_view bytes);

} // namespace EncodingGuess

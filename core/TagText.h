#pragma once

#include "engine/FileTags.h"
#include "text/TextEncoding.h"

// Tags as the user reads them. Much 8-bit tag text was written on Windows in Windows-1250 (ID3v1,
// ID3v2 frames marked ISO-8859-1, APE and Vorbis comments that are not UTF-8); libavformat reads
// the ISO-8859-1 frames as Latin-1, so "Wspaniała Łódź" reaches us as "Wspania³a £ódŸ". Such a
// Latin-1 reading (FileTags marks it) is taken back to its bytes and decoded by the same detector
// as playlist files (TextEncoding), or in the encoding the user chose; so is any text that is no
// UTF-8. Text that is UTF-8 otherwise (Vorbis comments, MP4, ID3v2 frames marked UTF-8 or UTF-16)
// is what it says: "Señor" stays "Señor". Every text is then made fit to show (ShownText). Any
// thread.
namespace TagText {

FileTags readable(const FileTags& tags);

// What the user chose (Automatic: the detector's choice). Start-up and the preferences set it;
// the workers read it.
TextEncoding::Encoding chosenEncoding();
void choose(TextEncoding::Encoding encoding);

} // namespace TagText

/*
 * Gathers a file's text tags by running one table of names first over the metadata of the file as
 * a whole, then over that of its sound streams in order. A field already filled is left alone, so
 * the earlier source wins. The year is shortened once the sources are through, and the file itself
 * is read again only when some text goes past ASCII.
 */
#include "TagReading.h"

#include "OpenedFile.h"
#include "engine/Id3Latin1Texts.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <array>
#include <cctype>
#include <initializer_list>

namespace {

// libavformat's common names for what each demuxer calls its own way (TPE1, ©ART, Author,
// ARTIST ...); the later names are what some files write instead.
struct Wanted {
    std::string FileTags::*field;
    std::initializer_list<const char*> names;
};

// The names of a field stand in order of preference: with no artist, a file holding both
// album_artist and performer gives album_artist.
const std::array<Wanted, 7> wanted{{
    {&FileTags::title, {"title"}},
    {&FileTags::artist, {"artist", "album_artist", "author", "performer"}},
    {&FileTags::album, {"album"}},
    {&FileTags::track, {"track", "tracknumber"}},
    {&FileTags::disc, {"disc", "discnumber"}},
    {&FileTags::year, {"date", "year", "originaldate"}},
    {&FileTags::genre, {"genre"}},
}};

std::string firstOf(const AVDictionary* metadata, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const AVDictionaryEntry* entry = av_dict_get(metadata, name, nullptr, 0);
        // An empty value counts as missing, so the next name still gets its turn.
        if (entry && entry->value && *entry->value)
            return entry->value;
    }
    return {};
}

// "2004-05-01", "2004" and the like give the year; any other text is kept as it is.
std::string yearOf(std::string date) {
    // "20040501" has a fifth digit and stays whole. The casts keep bytes above 127 from reaching
    // isdigit as negative numbers, which is undefined, and the size test comes before date[4] is
    // looked at.
    const bool startsWithYear =
        date.size() >= 4 && std::isdigit(static_cast<unsigned char>(date[0])) &&
        std::isdigit(static_cast<unsigned char>(date[1])) &&
        std::isdigit(static_cast<unsigned char>(date[2])) &&
        std::isdigit(static_cast<unsigned char>(date[3])) &&
        (date.size() == 4 || !std::isdigit(static_cast<unsigned char>(date[4])));
    return startsWithYear ? date.substr(0, 4) : date;
}

void fillFrom(FileTags& tags, const AVDictionary* metadata) {
    for (const Wanted& one : wanted) {
        std::string& field = tags.*one.field;
        if (field.empty())
            field = FileTags::cut(firstOf(metadata, one.names));
    }
}

} // namespace

FileTags tagsOf(const AVFormatContext* context, const OpenedFile& file) {
    FileTags tags;
    fillFrom(tags, context->metadata);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // A picture counts as a cover only when its packet holds bytes, and a later empty one does
        // not take that back.
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            tags.coverInside = tags.coverInside || stream->attached_pic.size > 0;
            continue;
        }
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            fillFrom(tags, stream->metadata);
    }
    tags.year = yearOf(tags.year);
    // Which texts libavformat read as Latin-1, only the ID3v2 frames themselves tell.
    if (tags.hasTextPastAscii())
        tags.markLatin1Readings(
            Id3Latin1Texts::read([&](std::uint64_t offset, unsigned char* into, std::size_t size) {
                return file.readAt(offset, into, size);
            }));
    return tags;
}

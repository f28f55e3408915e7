#include "DemuxedFile.h"

#include "CoverDecoding.h"
#include "Deadline.h"
#include "FormatProbe.h"
#include "Id3v2Frames.h"
#include "MediaFormats.h"
#include "OpenedFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <string_view>

namespace {

// A picture up to this size is read with the tag, for what it costs; a larger one only when
// the picture is wanted.
constexpr std::uint64_t largestPictureRead = 1 << 20;

// What libavformat reads where a picture frame's identifier stood: a frame it does not know,
// which it steps over without reading it.
constexpr char unknownFrame = 'X';
// Three letters: all of "PIC" (version 2, whose size follows at once), the start of "APIC".
constexpr std::size_t pictureIdBytes = 3;

ByteWindow::Reader readerOf(const OpenedFile& file) {
    return [&file](std::uint64_t offset, unsigned char* into, std::size_t size) {
        return file.readAt(offset, into, size);
    };
}

// libavformat reads in blocks of this size.
constexpr int inputBufferSize = 32 * 1024;
// How far libavformat reads ahead to learn the streams' details, where the player reads 5 MB.
// The start of the file tells all that a length needs; reading on costs most of the time of a
// WAV's length, as libavformat runs every demuxer's probe over its PCM again and again, looking
// for hidden DTS.
constexpr const char* detailBytes = "32768";

// Formats whose header tells every stream's details, for which mpv skips reading ahead too.
bool headerTellsAll(const AVInputFormat* format) {
    const std::string_view name(format->name);
    return name.find("mp4") != name.npos || name.find("matroska") != name.npos;
}

// MP3 has one stream, whose details libavformat reads ahead for most of a second to make out;
// the length decodes a frame itself (PacketPass), and further on when it must, so a file the
// read-ahead would refuse is refused all the same. The read-ahead was a third of the time of a
// length.
bool detailsSeenInPassing(const AVInputFormat* format) {
    return std::string_view(format->name) == "mp3";
}

int pastDeadline(void* deadline) {
    return static_cast<const Deadline*>(deadline)->passed();
}

// Whatever a file names (a playlist entry, a reference, a segment) stays unopened.
int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EACCES);
}

} // namespace

DemuxedFile::DemuxedFile(const OpenedFile& file, const Deadline& deadline)
    : source_{file, deadline, 0, {}} {}

DemuxedFile::~DemuxedFile() {
    avformat_close_input(&context_);
    if (input_)
        av_freep(&input_->buffer);
    avio_context_free(&input_);
}

std::unique_ptr<DemuxedFile> DemuxedFile::open(const OpenedFile& file, const std::string& name,
                                               const Deadline& deadline, bool* refused,
                                               Pictures pictures) {
    const Id3v2Frames::Walk tags = Id3v2Frames::walk(
        readerOf(file), pictures == Pictures::Skip ? largestPictureRead : UINT64_MAX);
    bool refusal = tags.frames > Id3v2Frames::mostFrames;
    std::unique_ptr<DemuxedFile> demuxed;
    if (const AVInputFormat* format = refusal ? nullptr : FormatProbe::find(file, name, deadline)) {
        demuxed.reset(new DemuxedFile(file, deadline));
        demuxed->source_.hiddenPictures = tags.largePictures;
        // As the player does: a file whose streams cannot be made out will not play.
        const bool opened = demuxed->makeInput() && demuxed->openInput(format, name) &&
                            (headerTellsAll(format) || detailsSeenInPassing(format) ||
                             demuxed->findStreamDetails());
        if (!opened) {
            // The format was sure of the file: a header that takes longer than the deadline
            // to read would take as long again each time.
            refusal = deadline.passed();
            demuxed.reset();
        }
    }
    if (refused)
        *refused = refusal;
    return demuxed;
}

bool DemuxedFile::headerTooCostly(const OpenedFile& file) {
    return Id3v2Frames::tooMany(readerOf(file));
}

bool DemuxedFile::findStreamDetails() {
    return avformat_find_stream_info(context_, nullptr) >= 0;
}

bool DemuxedFile::makeInput() {
    auto* buffer = static_cast<unsigned char*>(av_malloc(inputBufferSize));
    input_ = buffer ? avio_alloc_context(buffer, inputBufferSize, 0, &source_, read, nullptr, seek)
                    : nullptr;
    if (!input_)
        av_free(buffer);
    return input_ != nullptr;
}

bool DemuxedFile::openInput(const AVInputFormat* format, const std::string& name) {
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return false;
    context->pb = input_;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->interrupt_callback = {pastDeadline, const_cast<Deadline*>(&source_.deadline)};
    context->io_open = refuseToOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", mediaFormatWhitelist, 0);
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    av_dict_set(&options, "probesize", detailBytes, 0);
    av_dict_set(&options, "codec_whitelist", CoverDecoding::detailDecoders().c_str(), 0);
    const int opened = avformat_open_input(&context, name.c_str(), format, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false; // avformat_open_input() freed the context
    context_ = context;
    headerEnd_ = avio_tell(context->pb);
    return true;
}

std::int64_t DemuxedFile::position() const {
    return avio_tell(context_->pb);
}

std::int64_t DemuxedFile::headerEnd() const {
    return headerEnd_;
}

int DemuxedFile::read(void* opaque, unsigned char* into, int size) {
    auto* source = static_cast<Source*>(opaque);
    if (source->deadline.passed())
        return AVERROR_EXIT;
    const auto from = static_cast<std::uint64_t>(source->position);
    const std::size_t got = source->file.readAt(from, into, static_cast<std::size_t>(size));
    for (const std::uint64_t picture : source->hiddenPictures)
        for (std::uint64_t at = picture; at < picture + pictureIdBytes; ++at)
            if (at >= from && at < from + got)
                into[at - from] = unknownFrame;
    source->position += static_cast<std::int64_t>(got);
    return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

std::int64_t DemuxedFile::seek(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<Source*>(opaque);
    const auto size = static_cast<std::int64_t>(source->file.size());
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += source->position;
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return -1;
    }
    if (offset < 0)
        return -1;
    source->position = offset;
    return offset;
}

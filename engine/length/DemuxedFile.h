#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;
class Deadline;
class OpenedFile;

// A file opened with libavformat through its already open descriptor: libavformat reads only
// through us, and may open nothing itself (no protocol, no second file, however the file asks).
// Reads stop once the deadline passes.
class DemuxedFile {
public:
    // Nothing when no media format is sure of the file, or its header and streams cannot be
    // made out. The file and the deadline must outlive the result. `refused` (when given) tells
    // a file refused for what its header would cost: tags libavformat would take too long over
    // (Id3v2Frames), or a header whose reading ran past the deadline.
    // Pictures::Skip leaves the large pictures of an ID3v2 tag (a cover of megabytes) unread:
    // libavformat takes them for frames it does not know, and keeps no copy of them.
    enum class Pictures { Read, Skip };
    static std::unique_ptr<DemuxedFile> open(const OpenedFile& file, const std::string& name,
                                             const Deadline& deadline, bool* refused = nullptr,
                                             Pictures pictures = Pictures::Read);

    // The tags at the file's start would hold libavformat longer than any deadline.
    static bool headerTooCostly(const OpenedFile& file);
    ~DemuxedFile();
    DemuxedFile(const DemuxedFile&) = delete;
    DemuxedFile& operator=(const DemuxedFile&) = delete;

    AVFormatContext* context() const { return context_; }
    // Where libavformat has got to in the file.
    std::int64_t position() const;
    // Where the header ended (in most formats, where the media begin).
    std::int64_t headerEnd() const;
    // A picture was left unread (Pictures::Skip): the file holds one that no stream shows.
    bool pictureSkipped() const { return !source_.hiddenPictures.empty(); }
    // Reads on from the header to learn the streams' details (sample rate, channels, picture
    // size) that it does not state; false when they cannot be made out. Covers are never
    // decoded for it (CoverDecoding). open() has done it already, except for formats whose
    // header says all a length needs.
    bool findStreamDetails();

private:
    struct Source {
        const OpenedFile& file;
        const Deadline& deadline;
        std::int64_t position = 0;
        // Where the identifiers of the picture frames to leave unread begin.
        std::vector<std::uint64_t> hiddenPictures;
    };

    DemuxedFile(const OpenedFile& file, const Deadline& deadline);
    bool makeInput();
    bool openInput(const AVInputFormat* format, const std::string& name);
    static int read(void* opaque, unsigned char* into, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    Source source_;
    AVIOContext* input_ = nullptr;
    AVFormatContext* context_ = nullptr;
    std::int64_t headerEnd_ = 0;
};

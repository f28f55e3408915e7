#pragma once

#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// Whether the streams the player would play decode at all. mpv plays a file as long as one of
// its audio or video streams gives frames, so one frame of either is enough; a file whose
// streams have no decoder, or whose packets give none, cannot be played however long its
// header says it is.
class DecodeCheck {
public:
    explicit DecodeCheck(const AVFormatContext* context);
    ~DecodeCheck();
    DecodeCheck(const DecodeCheck&) = delete;
    DecodeCheck& operator=(const DecodeCheck&) = delete;

    // A decoder opened for at least one of the streams.
    bool possible() const { return !decoders_.empty(); }
    bool decoded() const { return decoded_; }

    // Packets of other streams are passed over.
    void feed(const AVPacket* packet);
    // At the end of the file: what the decoders still hold.
    void drain();

private:
    struct Decoder {
        int stream;
        AVCodecContext* context;
    };

    void open(const AVFormatContext* context, int stream);
    void send(const Decoder& decoder, const AVPacket* packet);

    std::vector<Decoder> decoders_;
    AVFrame* frame_ = nullptr;
    bool decoded_ = false;
};

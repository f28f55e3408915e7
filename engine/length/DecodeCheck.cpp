/*
 * Tries to open a decoder for each stream the player would play, then notes whether any of them
 * gives a frame. The caller feeds packets as they are read and drains at the end of the file. The
 * decoders share one frame and one flag; once the flag is set, further packets are ignored.
 */
#include "DecodeCheck.h"

#include "MediaFormats.h"
#include "PlayedStreams.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Whether the player could play the stream at all, decoding aside.
bool playable(const AVFormatContext* context, int stream) {
    const AVCodecParameters* parameters = context->streams[stream]->codecpar;
    // A rate not known before decoding (0) is for the decoder to tell.
    return parameters->codec_type != AVMEDIA_TYPE_AUDIO || parameters->sample_rate <= 0 ||
           parameters->sample_rate >= lowestPlayableRate;
}

} // namespace

DecodeCheck::DecodeCheck(const AVFormatContext* context) : frame_(av_frame_alloc()) {
    for (const int stream : playedStreams(context)) {
        // Without a frame to receive into, no decoder is opened and possible() answers false.
        if (frame_ && playable(context, stream))
            open(context, stream);
    }
}

DecodeCheck::~DecodeCheck() {
    for (Decoder& decoder : decoders_)
        avcodec_free_context(&decoder.context);
    av_frame_free(&frame_);
}

void DecodeCheck::open(const AVFormatContext* context, int stream) {
    const AVCodecParameters* parameters = context->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    AVCodecContext* codecContext = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!codecContext)
        return;
    codecContext->thread_count = 1; // one frame is all we want: no decoding threads
    // A stream whose decoder does not open is left out; the others can still prove the file
    // playable.
    if (avcodec_parameters_to_context(codecContext, parameters) < 0 ||
        avcodec_open2(codecContext, codec, nullptr) < 0) {
        avcodec_free_context(&codecContext);
        return;
    }
    decoders_.push_back({stream, codecContext});
}

void DecodeCheck::feed(const AVPacket* packet) {
    for (const Decoder& decoder : decoders_) {
        if (!decoded_ && decoder.stream == packet->stream_index)
            send(decoder, packet);
    }
}

void DecodeCheck::drain() {
    for (const Decoder& decoder : decoders_) {
        // A null packet tells the decoder that no more input comes, so it gives out frames it held
        // back.
        if (!decoded_)
            send(decoder, nullptr);
    }
}

void DecodeCheck::send(const Decoder& decoder, const AVPacket* packet) {
    if (avcodec_send_packet(decoder.context, packet) < 0)
        return; // a damaged packet: the player skips it too
    // A negative result means more input is needed, the end was reached or decoding failed. The
    // frame's content is dropped at once, as only its arrival counts.
    while (!decoded_ && avcodec_receive_frame(decoder.context, frame_) >= 0) {
        decoded_ = true;
        av_frame_unref(frame_);
    }
}

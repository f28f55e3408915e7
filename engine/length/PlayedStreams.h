#pragma once

#include <vector>

struct AVFormatContext;

// The streams the player plays when it has no other hint: the first audio stream and the first
// video stream, in that order. A picture attached to an audio file (cover art) is no video.
std::vector<int> playedStreams(const AVFormatContext* context);

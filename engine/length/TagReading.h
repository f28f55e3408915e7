#pragma once

#include "engine/FileTags.h"

struct AVFormatContext;
class OpenedFile;

// The tags of a file libavformat has opened: those of the file as a whole (ID3v2, ID3v1, APE, MP4
// atoms, ASF, Matroska), filled in from its sound streams' own where the file keeps them there
// (Vorbis comments of Ogg, Opus and FLAC in Ogg), and whether a picture is attached. The texts
// of ID3v2 frames marked ISO 8859-1 are marked as Latin-1 readings (read from the file itself).
FileTags tagsOf(const AVFormatContext* context, const OpenedFile& file);

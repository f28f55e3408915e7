#pragma once

#include <optional>
#include <string>

// The shape of a file's sound as its decoder gives it out. mpv keeps the sound output open from
// one file to the next only while this stays the same; where it changes, mpv 0.35 waits for the
// output to drain before reopening it, and with some outputs (ALSA) waits for ever.
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioFormat&) const = default;

    // The format of an audio-only file (a cover picture allowed); nothing for a file with moving
    // pictures, without sound, or that cannot be read as media. The path must be an absolute
    // path of a regular local file (LocalFile). Any thread.
    static std::optional<AudioFormat> ofAudioFile(const std::string& absolutePath);
};

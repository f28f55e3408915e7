#pragma once

#include "engine/mpv/MpvPlayer.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

// What mpv's pcm output writes to a file: 16-bit mono at 44.1 kHz whatever the files hold, in
// real time, so that what was played can be measured sample by sample. The output opens its
// file afresh, and so empties it, each time mpv reopens the sound output.
class PcmCapture {
public:
    static constexpr int rate = 44100;

    PcmCapture();
    // Options for a player that writes to this capture, with further mpv options.
    MpvPlayer::Options options(std::vector<std::pair<std::string, std::string>> extra = {}) const;

    // Reads what was written; complete once the player is destroyed.
    void read();
    double seconds() const { return static_cast<double>(samples_.size()) / rate; }
    // The longest run of silence between the first and the last sound, in seconds.
    double longestSilence() const;
    // The pitch in hertz of the second from the given time on, by counting zero crossings.
    double pitchAt(double seconds) const;

private:
    QTemporaryDir dir_;
    std::string path_;
    std::vector<int16_t> samples_;
};

#pragma once

#include <string>

// A PulseAudio server of the benchmark's own with one sink that plays nowhere, named in
// PULSE_SERVER for every program the benchmark starts from then on, so that players play to it
// alike whatever the machine has. Ended with the object.
class SoundServer {
public:
    // Its socket and state go into the folder. Throws when the server does not start
    // (pulseaudio, pulseaudio-utils).
    explicit SoundServer(const std::string& folder);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Some program plays to the server now.
    static bool playing();
    // What `pactl list sink-inputs` says of the streams playing to it, their properties with
    // them (empty when it cannot be asked).
    static std::string streams();

private:
    int pid_ = 0;
};

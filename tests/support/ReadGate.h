#pragma once

#include "core/LengthReader.h"
#include "core/PlaylistLoader.h"

#include <chrono>
#include <memory>
#include <string>

// Stands between the playlist's length reader and whatever answers the lengths (or between the
// playlist loader and the files it reads), so that a test can hold an intake in the middle: reads
// wait at the gate until let through, each read may be made to take a while, and the reads are
// counted by path.
//
// Open the gate before the reader is destroyed: a worker held at the gate holds up the reader's
// end.
class ReadGate {
public:
    // Closed: no read passes until let through.
    explicit ReadGate(LengthReader::Read answer = LengthReader::readWithEngine);

    // The function to hand to the reader in place of the engine's.
    LengthReader::Read read() const;
    // The same gate in front of the playlist loader's reads of playlist files.
    PlaylistLoader::ReadFile playlistRead() const;

    // Lets this many more reads pass.
    void letThrough(int reads);
    // Lets every read pass from now on.
    void open();
    // Each read that passes takes this much longer.
    void slowDown(std::chrono::milliseconds perRead);

    int reads() const; // reads that passed
    int readsOf(const std::string& path) const;
    int held() const; // reads waiting at the gate now

private:
    struct State;
    std::shared_ptr<State> state_;
};

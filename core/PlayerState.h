// What the player is doing and which entry is current: the state both windows show and the
// core changes. Plain globals, as the windows have always read them.
#pragma once

#include <cstdint>

// What the player is doing; the Play button's caption follows it.
enum Stan : std::uint8_t {
    StanNicNieOtwarto = 0, // nothing opened since start
    StanZaladowany = 1,    // a file is loaded, or the list played to its end; not playing
    StanPauza = 2,
    StanOdtwarzanie = 3,
};

extern std::uint8_t stan;
// Position in the playlist of the current entry, the one Next and Previous move from.
extern std::int32_t indeks;

/*
 * Defines the two globals, starting with nothing opened and entry 0.
 */
#include "PlayerState.h"

std::uint8_t stan = StanNicNieOtwarto;
std::int32_t indeks = 0;

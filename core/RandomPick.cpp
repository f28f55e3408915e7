/*
 * Draws positions from one generator shared by all callers, seeded from `std::random_device` on
 * first use.
 */
#include "RandomPick.h"

#include <random>

namespace {
std::mt19937& generator() {
    static std::mt19937 instance{std::random_device{}()};
    return instance;
}
} // namespace

int RandomPick::position(int size) {
    return std::uniform_int_distribution<int>(0, size - 1)(generator());
}

void RandomPick::seed(unsigned value) {
    generator().seed(value);
}

#include "ParallelCapacity.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr long work = 60'000'000;

void compute(long steps) {
    volatile double sum = 0;
    for (long i = 0; i < steps; ++i)
        sum = sum + static_cast<double>(i) * 0.5;
}

double timeOn(int threads) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i)
        running.emplace_back(compute, work / threads);
    for (std::thread& thread : running)
        thread.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

} // namespace

double ParallelCapacity::measure() {
    return timeOn(1) / timeOn(2);
}

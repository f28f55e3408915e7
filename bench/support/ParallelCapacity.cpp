#include "ParallelCapacity.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr long computeSteps = 60'000'000;
constexpr long memorySteps = 8'000'000;
// Larger than any core's own cache, so that most reads go further.
constexpr std::size_t tableEntries = std::size_t{4} << 20;

void compute(long steps) {
    volatile double sum = 0;
    for (long i = 0; i < steps; ++i)
        sum = sum + static_cast<double>(i) * 0.5;
}

// A table whose entries lead from one place to another far away.
std::vector<std::uint32_t> scatteredTable() {
    std::vector<std::uint32_t> table(tableEntries);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint32_t>((i * 2654435761u) % table.size());
    return table;
}

void followTable(const std::vector<std::uint32_t>& table, long steps) {
    std::uint32_t at = 0;
    std::uint64_t sum = 0;
    for (long i = 0; i < steps; ++i) {
        at = table[(at + static_cast<std::uint64_t>(i)) & (table.size() - 1)];
        sum += at;
    }
    volatile std::uint64_t kept = sum;
    (void)kept;
}

// Seconds for the threads to do their shares of the work side by side.
double timeOn(int threads, const std::function<void(int thread, int threads)>& share) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i)
        running.emplace_back(share, i, threads);
    for (std::thread& thread : running)
        thread.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

double gain(const std::function<void(int thread, int threads)>& share) {
    return timeOn(1, share) / timeOn(2, share);
}

} // namespace

ParallelCapacity::Gains ParallelCapacity::measure() {
    const std::vector<std::uint32_t> tables[] = {scatteredTable(), scatteredTable()};
    return {gain([](int, int threads) { compute(computeSteps / threads); }),
            gain([&tables](int thread, int threads) {
                followTable(tables[thread], memorySteps / threads);
            })};
}

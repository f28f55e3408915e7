#pragma once

#include <string>
#include <vector>

// What the benchmarks report alongside their figures.
class Figures {
public:
    static double median(std::vector<double> values);
    // The median of each round's own ratio times[i] / reference[i]. The machine's speed drifts
    // over a run; what ran side by side in a round saw the same machine.
    static double medianRatio(const std::vector<double>& times,
                              const std::vector<double>& reference);
    // The machine's load averages as uptime shows them, so figures can be read against it.
    static std::string load();
    // One line "name: value unit (bar: ..., met|NOT met)".
    static void report(const std::string& name, double value, const std::string& unit,
                       const std::string& bar, bool met);
};

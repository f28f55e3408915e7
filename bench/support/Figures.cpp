/*
 * Turns the rounds' raw times into medians and prints them with the bar they are held to.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

double Figures::median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count has no middle value: {1, 2, 4, 9} gives (2 + 4) / 2 = 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Entries are paired by index, so both lists must be in round order; a longer list's tail is
// ignored. Times {12, 30} against {10, 20} give 1.2 and 1.5, so 1.35.
double Figures::medianRatio(const std::vector<double>& times,
                            const std::vector<double>& reference) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < std::min(times.size(), reference.size()); ++round)
        ratios.push_back(times[round] / reference[round]);
    return median(ratios);
}

std::string Figures::load() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[96];
    std::snprintf(text, sizeof text, "load average: %.2f, %.2f, %.2f", one, five, fifteen);
    return text;
}

void Figures::report(const std::string& name, double value, const std::string& unit,
                     const std::string& bar, bool met) {
    std::printf("%-44s %10.2f %-4s (bar: %s) %s\n", name.c_str(), value, unit.c_str(), bar.c_str(),
                met ? "met" : "NOT MET");
    std::fflush(stdout);
}

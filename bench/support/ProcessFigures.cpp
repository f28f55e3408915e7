/*
 * Parses the text files the kernel keeps for a process under /proc, and prepares the environment
 * that programs started later inherit. The figures for a process that is gone come out as 0 rather
 * than as an error.
 */
#include "ProcessFigures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

double ProcessFigures::residentMb(int process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1000.0;
    }
    return 0;
}

double ProcessFigures::cpuSeconds(int process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name, in parentheses, may hold spaces: the fields are counted from its end.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    // Skips the parenthesis and the space after it, so the first field read is the state.
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    // After the name: state is field 3, utime field 14 and stime field 15.
    for (int number = 3; number < 14 && fields >> field; ++number) {
    }
    // The loop has consumed fields 3 to 13, so the next two numbers are utime and stime, counted
    // in clock ticks.
    long long user = 0;
    long long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ProcessFigures::contextSwitches(int process) {
    long total = 0;
    std::error_code error;
    // Each thread has a folder of its own here. Threads that have ended are no longer listed, so
    // the total can fall between two calls. With the error code, a vanished process gives an empty
    // listing instead of an exception.
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

void ProcessFigures::freshUser(const fs::path& home) {
    fs::create_directories(home / "run");
    // A runtime folder is expected to be open to its owner alone.
    fs::permissions(home / "run", fs::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
}

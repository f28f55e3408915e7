#pragma once

#include <string>

// "H:MM:SS", hours unpadded; negative lengths keep their sign: "-0:00:05".
std::string formatSeconds(long long seconds);

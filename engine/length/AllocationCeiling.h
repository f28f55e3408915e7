#pragma once

// The most one allocation inside libavformat and libavcodec may take, for the whole process:
// lengths are read and files played by the same libraries. A header may state any size, and
// some readers allocate what it states before they read (a WAV's LIST chunk claiming 1.9 GB in a
// file of 2 KB); with the ceiling such an allocation fails and the file is unreadable instead
// of taking the machine's memory. Far above any real frame or packet (an 8K frame of 16-bit
// RGBA is some 265 MB, in planes allocated apart).
namespace AllocationCeiling {

constexpr unsigned long bytes = 256ul << 20;

// Sets the ceiling; cheap after the first call, safe from any thread.
void apply();

} // namespace AllocationCeiling

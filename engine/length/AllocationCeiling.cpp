/*
 * Sets libavutil's allocation limit once, however many threads ask.
 */
#include "AllocationCeiling.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <mutex>

void AllocationCeiling::apply() {
    static std::once_flag once;
    std::call_once(once, [] { av_max_alloc(bytes); });
}

// What the preloaded probe notes about the program under measurement, in a small file that the
// probe and the benchmark both map. Times are CLOCK_MONOTONIC nanoseconds, 0 until they happen.
#pragma once

#include <atomic>
#include <cstdint>

struct ProbeRecord {
    std::atomic<int64_t> FirstFrameNs;   // the first buffer swap has returned
    std::atomic<int64_t> SecondFrameNs;  // the second: the game's first title frame
    std::atomic<int64_t> FirstSceneNs;   // the first gluLookAt: the play scene, in a fade-in
    std::atomic<int64_t> Swaps;          // frames presented
    std::atomic<int64_t> Clears;         // frames drawn (each starts with a clear)
};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the record is shared between processes");

#include "shell/frame_pacing.h"

#include "shell/platform.h"

int32_t QuantisedClock(uint64_t milliseconds) {
    uint64_t tick = milliseconds * ClockTicksPerSecond / 1000;
    uint64_t value = tick * 1000 / ClockTicksPerSecond;
    return static_cast<int32_t>(static_cast<uint32_t>(value));  // a 32-bit count wraps, as on Windows
}

int MillisecondsToNextTick(uint64_t milliseconds) {
    uint64_t nextTick = milliseconds * ClockTicksPerSecond / 1000 + 1;
    // The first whole millisecond at or after the tick's start (15.625 ms steps).
    uint64_t start = (nextTick * 1000 + ClockTicksPerSecond - 1) / ClockTicksPerSecond;
    return static_cast<int>(start - milliseconds);
}

int64_t FrameWaitAfterSwap(int64_t now, int64_t framePeriod, int64_t& nextDue) {
    // The first frame, and a frame late by a whole period or more, start the cadence afresh.
    if (nextDue == 0 || now >= nextDue + framePeriod) {
        nextDue = now + framePeriod;
        return 0;
    }
    int64_t wait = nextDue > now ? nextDue - now : 0;
    nextDue += framePeriod;
    return wait;
}

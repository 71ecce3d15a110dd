// The arithmetic of the clock and of frame pacing, shared by the SDL platform and its null twin so
// that the loop tests pace frames exactly as the game does.
#pragma once

#include <cstdint>

// The millisecond clock's value for a count of real milliseconds: the last system tick (1/64 s)
// that has begun, in whole milliseconds (0, 15, 31, 46, 62, ...).
int32_t QuantisedClock(uint64_t milliseconds);

// Whole milliseconds from a count of real milliseconds to the first count at which the clock shows
// its next value (1 to 16): how long a frame that presented nothing waits, since every pace of the
// game reads the clock and nothing can change the picture before it moves (but a message).
int MillisecondsToNextTick(uint64_t milliseconds);

// How long to wait after a buffer swap so that frames come no faster than the display shows them.
// Counts are in microseconds; nextDue is the time the next frame is due (0 before the first) and is
// moved on. Returns the wait.
int64_t FrameWaitAfterSwap(int64_t now, int64_t framePeriod, int64_t& nextDue);

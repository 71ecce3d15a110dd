// Pieces of the SDL platform layer that its tests reach directly. SDL build only: the core and the
// null platform neither define nor use anything here.
#pragma once

#include <cstdint>

// The millisecond clock's value for a count of real milliseconds: the last system tick (1/64 s)
// that has begun, in whole milliseconds (0, 15, 31, 46, 62, ...).
int32_t QuantisedClock(uint64_t milliseconds);

// The Windows virtual-key code (1 to 254) for an SDL key code and its scancode.
int VirtualKeyFor(int32_t sdlKeycode, int sdlScancode);

// How long to wait after a buffer swap so that frames come no faster than the display shows them.
// Counts are in microseconds; nextDue is the time the next frame is due (0 before the first) and is
// moved on. Returns the wait.
int64_t FrameWaitAfterSwap(int64_t now, int64_t framePeriod, int64_t& nextDue);

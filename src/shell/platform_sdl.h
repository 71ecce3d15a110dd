// Pieces of the SDL platform layer that its tests reach directly. SDL build only: the core and the
// null platform neither define nor use anything here.
#pragma once

#include <cstdint>

#include "shell/frame_pacing.h"  // QuantisedClock and FrameWaitAfterSwap, shared with the null twin

// The Windows virtual-key code (1 to 254) for an SDL key code and its scancode.
int VirtualKeyFor(int32_t sdlKeycode, int sdlScancode);

// Posts a window message as the events do, so that it also ends a frame's wait. Used by the game
// controllers.
void PostPlatformMessage(unsigned id, uint32_t wParam = 0, uint32_t lParam = 0);

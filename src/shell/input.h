// The window procedure and the input state it keeps for the game logic.
#pragma once

#include <cstdint>

#include "shell/platform.h"

// Kept for the whole run and never reset: a key held while the window is re-created keeps its entry.
struct InputState {
    uint8_t KeyTable[256] = {};   // 1 from key-down to key-up, by virtual-key code
    bool LeftButtonDown = false;  // from a button-down in the client area to the button-up
    bool RightButtonDown = false;
    bool WindowActive = true;     // false while the window is minimised
};
extern InputState Input;

// Handles one window message: input state, the press rule, close and size. Returns 0 for a handled
// message. Called by the main loop for each message it takes.
int32_t WindowProc(const Message& message);

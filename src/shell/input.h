// The window procedure and the input state it keeps: the keyboard's and the mouse's, and the input
// layer's (commands.h), which reads them with the pads'.
#pragma once

#include <cstdint>

#include "shell/commands.h"
#include "shell/platform.h"

// Kept for the whole run and never reset: a key held while the window is re-created keeps its entry.
struct InputState {
    uint8_t KeyTable[256] = {};   // 1 from key-down to key-up, by virtual-key code
    bool LeftButtonDown = false;  // from a button-down in the client area to the button-up
    bool RightButtonDown = false;
    bool MiddleButtonDown = false;
    bool WindowActive = true;     // false while the window is minimised
    bool WindowFocused = true;    // false while minimised or another window has the input focus
    bool WindowLeft = false;      // the focus went since the last frame, even if it is back already
    bool PadConnected = false;    // a game controller is open: the hints name its controls too

    // A tap whose press and release both arrive between two frames must still reach the game: a
    // key is held down in KeyTable until a frame has run since its key-down.
    uint8_t KeyUnseen[256] = {};     // down since the last frame
    uint8_t KeyUpPending[256] = {};  // released while unseen: KeyTable lets go after the next frame

    CommandState Commands;  // the pads, the players' commands and what carries between frames
};
extern InputState Input;

// Handles one window message: input state, the press rule, close and size. Returns 0 for a handled
// message. Called by the main loop for each message it takes.
int32_t WindowProc(const Message& message);

// Lets go of the keys released before any frame had seen them down, now that one has. Called by the
// main loop after every frame.
void ReleaseTappedKeys();

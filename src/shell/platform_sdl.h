// Pieces of the SDL platform layer that its tests reach directly. SDL build only: the core and the
// null platform neither define nor use anything here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/frame_pacing.h"  // QuantisedClock and FrameWaitAfterSwap, shared with the null twin

// The Windows virtual-key code (1 to 254) for an SDL key code and its scancode.
int VirtualKeyFor(int32_t sdlKeycode, int sdlScancode);

// The text with line feeds put between words wherever a line would be wider than maxWidth as
// width() measures it; a word wider than that stands on a line of its own. Nothing else changes.
std::string WrapText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& width);

// A message box's text broken into lines that keep SDL's box inside the screen (measured in the
// box's own font where the X server has it). Called by the message box.
std::string FitMessageToScreen(const char* text);

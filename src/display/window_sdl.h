// The window's SDL handles and the display-mode query, for the SDL build and its tests. The core
// and the null platform neither define nor use anything here.
#pragma once

struct SDL_Window;

// The handles of the open window, null or false while not held.
struct GameWindowRecord {
    bool Instance = false;            // fetched at each opening
    bool ClassRegistered = false;     // SDL keeps no window classes: registering cannot fail
    SDL_Window* Window = nullptr;
    bool DeviceContext = false;       // the window's GL drawable, held from step 11 of the opening
    void* RenderingContext = nullptr; // the SDL_GLContext
};
extern GameWindowRecord GameWindow;

#include "display/display_choice.h"

// What the display offers: the desktop's mode, the usable area for a window's client and the
// full-screen modes (a mode counts as offered only at exactly its width and height; the depth is a
// preference). The default asks SDL about the display the window is on; tests replace it to script
// a display.
using DisplayQuery = DisplayFacts (*)();
extern DisplayQuery QueryDisplay;
DisplayFacts SdlQueryDisplay();

#include "shell/platform.h"

// Asks the display-mode question and tells its refusal: a page of the game in the window
// (AskOnGamePage) unless a test puts its own in its place.
extern MessageBoxFunction DisplayQuestion;

// The sizes the player has answered Yes for in this run (the lowest mode is then taken without
// asking again). Tests clear it.
extern std::vector<ScreenSize> LowestTakenFor;

// The window code's last choice, as shown: what the window is now.
extern DisplayChoice ShownDisplay;

// Colour bits of the pixel format: latched by the first opening that gets past the display-mode
// step (0 until then) and reused by every later opening.
extern int PixelFormatColourBits;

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

// Whether the display offers a full-screen mode of exactly width x height (the depth is only a
// preference). The default asks SDL; tests replace it to script a refusal.
using DisplayModeQuery = bool (*)(int width, int height, int bits);
extern DisplayModeQuery DisplayOffersMode;
bool SdlDisplayOffersMode(int width, int height, int bits);

// Colour bits of the pixel format: latched by the first opening that gets past the display-mode
// step (0 until then) and reused by every later opening.
extern int PixelFormatColourBits;

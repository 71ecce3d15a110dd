// The game window on SDL: opening in a display mode or as a window, the OpenGL context, closing,
// and the projection.
#include "display/window.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "display/textures.h"
#include "display/window_sdl.h"
#include "shell/platform.h"
#include "shell/settings.h"

bool ResourcesLoaded = false;
GameWindowRecord GameWindow;
DisplayModeQuery DisplayOffersMode = SdlDisplayOffersMode;
int PixelFormatColourBits = 0;

namespace {

// The lowest mode the game offers when the display refuses the one asked for.
constexpr int LowestWidth = 320;
constexpr int LowestHeight = 240;
constexpr int LowestBits = 16;

// RGB sizes for a colour depth: 16 bits are 5/6/5, anything else 8/8/8. Double-buffered, a 16-bit
// depth buffer, no alpha, stencil or accumulation, a context that keeps OpenGL 1.1.
void SetPixelFormatAttributes(int colourBits) {
    bool sixteen = colourBits == 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteen ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteen ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteen ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

Uint32 PixelFormatForBits(int bits) {
    switch (bits) {
    case 15:
        return SDL_PIXELFORMAT_RGB555;
    case 16:
        return SDL_PIXELFORMAT_RGB565;
    case 24:
        return SDL_PIXELFORMAT_RGB24;
    default:
        return SDL_PIXELFORMAT_RGB888;
    }
}

// The full-screen switch: refused when the display has no mode of that size or SDL cannot make the
// window full-screen in it.
bool ChangeDisplayMode(int width, int height, int bits) {
    if (!DisplayOffersMode(width, height, bits)) return false;
    SDL_DisplayMode mode = {};
    mode.format = PixelFormatForBits(bits);
    mode.w = width;
    mode.h = height;
    if (SDL_SetWindowDisplayMode(GameWindow.Window, &mode) != 0) return false;
    return SDL_SetWindowFullscreen(GameWindow.Window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool FailToStartOpenGl(unsigned icon) {
    CloseGameWindow();
    ShowMessageBox("Unable to Start OpenGL.", "ERROR", MB_OK | icon);
    return false;
}

}  // namespace

bool SdlDisplayOffersMode(int width, int height, int) {
    int display = GameWindow.Window ? SDL_GetWindowDisplayIndex(GameWindow.Window) : 0;
    if (display < 0) display = 0;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
    }
    return false;
}

bool OpenGameWindow(const char* title, int width, int height, int bits, bool fullScreen) {
    // 1. The client rectangle is (0, 0) to (width, height).
    Settings.FullScreen = fullScreen;

    // 2-3. Background brush, instance and window class: SDL has none of them, so nothing can fail.
    GameWindow.Instance = true;
    GameWindow.ClassRegistered = true;

    // 4. The cursor is hidden in both modes.
    SDL_ShowCursor(SDL_DISABLE);

    // 5-6. SDL sizes a window by its client area. A full-screen window is a bare popup; an ordinary
    // window can be resized like any other.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    flags |= fullScreen ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;

    // While the window and its context are made, a thread of its own reads the textures' files.
    ReadLoadingTexturesAhead();

    // 7. Create the window at the top-left corner. SDL chooses the window's pixel format here.
    SetPixelFormatAttributes(PixelFormatColourBits != 0 ? PixelFormatColourBits : bits);
    GameWindow.Window = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (!GameWindow.Window) {
        CloseGameWindow();
        ShowMessageBox("Unable to create window.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // 8.
    SDL_ShowWindow(GameWindow.Window);

    // 9. The display mode; on refusal the player may take the lowest mode instead. The window stays
    // open on both false returns here.
    if (fullScreen && !ChangeDisplayMode(width, height, bits)) {
        int answer = ShowMessageBox(
            "This Display mode is not supported would you like to set the mode to the lowest setting?",
            "Quorvane", MB_YESNO | MB_ICONEXCLAMATION);
        if (answer != IDYES) {
            ShowMessageBox("Reported Error : Display mode not supported.", "ERROR", MB_OK | MB_ICONSTOP);
            return false;
        }
        width = LowestWidth;
        height = LowestHeight;
        bits = LowestBits;
        if (!ChangeDisplayMode(width, height, bits)) {
            ShowMessageBox("Reported Error : NO DISPLAY.", "ERROR", MB_OK | MB_ICONSTOP);
            return false;
        }
    }

    // 10. The first opening to get this far fixes the colour bits for the life of the process.
    if (PixelFormatColourBits == 0) PixelFormatColourBits = bits;

    // 11. The window's drawable.
    if (!(SDL_GetWindowFlags(GameWindow.Window) & SDL_WINDOW_OPENGL)) return FailToStartOpenGl(MB_ICONEXCLAMATION);
    GameWindow.DeviceContext = true;

    // 12-13. The pixel format was chosen with the window; the context is asked for the same.
    SetPixelFormatAttributes(PixelFormatColourBits);

    // 14-15. The rendering context, made current; frames wait for the display where it can.
    GameWindow.RenderingContext = SDL_GL_CreateContext(GameWindow.Window);
    if (!GameWindow.RenderingContext) return FailToStartOpenGl(MB_ICONEXCLAMATION);
    if (SDL_GL_MakeCurrent(GameWindow.Window, GameWindow.RenderingContext) != 0)
        return FailToStartOpenGl(MB_ICONEXCLAMATION);
    SDL_GL_SetSwapInterval(1);

    // 16. Foreground and keyboard focus.
    SDL_RaiseWindow(GameWindow.Window);
    SDL_SetWindowInputFocus(GameWindow.Window);

    // 17. The projection for the size of this call (320 by 240 after the fall-back).
    ResizeView(width, height);

    // 18. Everything that lives in a rendering context, made anew.
    bool loaded = ResourcesLoaded ? ReloadResources() : LoadResources();
    if (!loaded) return FailToStartOpenGl(MB_ICONSTOP);

    // 19.
    ResourcesLoaded = true;
    return true;
}

void CloseGameWindow() {
    // 1. Back to the desktop's display mode, and the cursor back with it.
    if (Settings.FullScreen) {
        if (GameWindow.Window) SDL_SetWindowFullscreen(GameWindow.Window, 0);
        SDL_ShowCursor(SDL_ENABLE);
    }

    // 2. The rendering context: no context current, then delete it. Forgotten either way.
    if (GameWindow.RenderingContext) {
        if (SDL_GL_MakeCurrent(GameWindow.Window, nullptr) != 0)
            ShowMessageBox("Release Of DC And RC Failed.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
        SDL_GL_DeleteContext(GameWindow.RenderingContext);
        GameWindow.RenderingContext = nullptr;
    }

    // 3. The drawable goes with the window; SDL has nothing to release apart from it.
    GameWindow.DeviceContext = false;

    // 4. The window.
    if (GameWindow.Window) {
        SDL_DestroyWindow(GameWindow.Window);
        GameWindow.Window = nullptr;
    }

    // 5. The class and the instance. Only a registered class is unregistered, so a second closing
    // reports nothing.
    GameWindow.ClassRegistered = false;
    GameWindow.Instance = false;
}

void ResizeView(int width, int height) {
    // Size messages can arrive while no context is current; they have no effect then.
    if (!SDL_GL_GetCurrentContext()) return;
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1f, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The game window with its OpenGL context, full-screen display modes and the projection.
#pragma once

// Opens the window (full-screen in a display mode, or windowed with that client size) and its
// context, then runs LoadResources the first time and ReloadResources after that. False after a
// failure, for which a message box has been shown. Called by the entry and the options screen.
bool OpenGameWindow(const char* title, int width, int height, int bits, bool fullScreen);

// Restores the desktop's display mode and releases what is held; safe to call twice. Called at
// shut-down, by the options screen before re-opening and by OpenGameWindow on failures.
void CloseGameWindow();

// Viewport and 45-degree perspective projection for a size; model-view reset. The size becomes the
// view's (ViewWidth, ViewHeight). Called on WM_SIZE with the drawable size, after opening, after the
// loading frame and by the scene after 2D pages, the last two with the view's own size.
void ResizeView(int width, int height);

// The size in pixels of what the window shows (SDL's drawable size, larger than the window's size
// on a scaled desktop): the view fills it whatever the settings say.
extern int ViewWidth, ViewHeight;

// The viewport for a 2D page or picture: the largest 4:3 area of the view, centred, so that the
// pages keep the layout and the pictures the proportions they were made for. Called by the pages
// and the loading frame; ResizeView gives the whole view back.
void SetPageViewport();

// The desktop's own size (its display mode, whatever mode the game has set). False when unknown.
// Read by the options screen for its row of the desktop's size.
bool DesktopSize(int& width, int& height);

// Alt+Enter: full-screen becomes a window and a window full-screen, on the same window and context
// (nothing is reloaded; the game goes on where it was). Settings.FullScreen follows. False, after
// the messages, when the display refuses and the player keeps the window. Called by the window
// procedure.
bool ToggleFullScreen();

// True once the first opening has loaded everything; later openings reload.
extern bool ResourcesLoaded;

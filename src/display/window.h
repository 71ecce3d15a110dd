// The game window with its OpenGL context, full-screen display modes and the projection.
#pragma once

// Opens the window (full-screen in a display mode, or windowed with that client size) and its
// context, then runs LoadResources the first time and ReloadResources after that. False after a
// failure, for which a message box has been shown. Called by the entry and the options screen.
bool OpenGameWindow(const char* title, int width, int height, int bits, bool fullScreen);

// Restores the desktop's display mode and releases what is held; safe to call twice. Called at
// shut-down, by the options screen before re-opening and by OpenGameWindow on failures.
void CloseGameWindow();

// Viewport and 45-degree perspective projection for a size; model-view reset. Called on WM_SIZE,
// after opening, after the loading frame and by the scene after 2D pages.
void ResizeView(int width, int height);

// True once the first opening has loaded everything; later openings reload.
extern bool ResourcesLoaded;

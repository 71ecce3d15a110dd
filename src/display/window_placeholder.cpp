// PLACEHOLDER: deleted when the window lands.
#include "display/window.h"
bool ResourcesLoaded = false;
bool OpenGameWindow(const char*, int, int, int, bool) { return false; }
void CloseGameWindow() {}
void ResizeView(int, int) {}

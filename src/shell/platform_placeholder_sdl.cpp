// PLACEHOLDER: deleted when the SDL platform lands.
#include "shell/platform.h"
// Lets the game link without a display: InitPlatform reports failure, the clock stays at 0 and
// message boxes answer IDOK unseen.
static int NoBox(const char*, const char*, unsigned) { return IDOK; }
MessageBoxFunction ShowMessageBox = NoBox;
bool InitPlatform() { return false; }
void PumpPlatformEvents() {}
int32_t MillisecondClock() { return 0; }
void PresentFrame() {}
int ReadCursorX() { return 160; }
void CentreCursor() {}
bool AsyncKeyDown(int) { return false; }
std::string ExecutablePath() { return "quorvane"; }

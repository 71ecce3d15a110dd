// PLACEHOLDER: deleted when textures, text and the model land.
#include <cstdlib>
#include "display/font.h"
#include "display/textures.h"
#include "model/model.h"
uint32_t TextureSlots[5];
ImageRecord* ReadBmpImage(const std::string&, std::string&) { return nullptr; }
// Has nothing to release, as the reader above only returns null.
void FreeImage(ImageRecord*) {}
void LoadTexture(uint32_t*, const char*, int) {}
// True lets OpenGameWindow finish and set ResourcesLoaded; false would close the window and report
// that OpenGL could not start.
bool LoadResources() { return true; }
bool ReloadResources() { return true; }
void BuildFont() {}
// Zero advance agrees with the printing below, which draws nothing.
float GlyphAdvance(unsigned char) { return 0; }
float TextWidth(const char*) { return 0; }
void PrintCentred(const char*) {}
void PrintRight(const char*) {}
void PrintLeft(const char*) {}
void DrawVehicle(uint8_t) {}
void DrawHoverRings() {}

// PLACEHOLDER: deleted when the arena and scene land.
#include "render/render.h"
ArenaEntry ArenaTable[ArenaTableSize];
void BuildArenaTable() {}
void DrawArena(uint8_t) {}
bool DrawScene() { return true; }

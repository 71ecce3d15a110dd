// The arena and the per-state scene.
#pragma once

#include <cstdint>

struct ArenaPoint {
    float x, z, y;
};
struct ArenaEntry {
    ArenaPoint Rim;      // rim point at angle i x 360 / n
    ArenaPoint Mirror;   // the same point mirrored across the z axis
};
constexpr int ArenaTableSize = 100;
extern ArenaEntry ArenaTable[ArenaTableSize];

// Fills entries 0..n-1 from GridSize and GridDivisions. Called once by the start-up loading.
void BuildArenaTable();

struct Vehicle;  // game.h

// Grid, rim, barrier and glow squares; bothInside non-zero draws green, 0 red. The barrier warms
// where the viewer's vehicle (blue when none is given) nears it, and the glow squares lie
// under it.
void DrawArena(uint8_t bothInside, const Vehicle* viewer = nullptr);

// What the round screen shows for a count at a page brightness: trunc(count x (1/255) x brightness).
int ShownCount(int count, float brightness);

// The countdown text at a match clock ("1/3", "2/3", "3/3", "GO!"), or null when none shows; zOffset
// gets its further translation along z. Used by the play scene.
const char* CountdownText(float introClock, float* zOffset);

// Draws the frame for GameState into the back buffer; never presents. Always true. Called by the
// main loop while the window is active.
bool DrawScene();

// The records the scene tests draw from: the settings and the game record as a run starts them,
// with the font, the arena, plain white textures and a small mesh for both vehicles.
#pragma once

#include <cstdint>

#include "display/font.h"
#include "display/textures.h"
#include "game/game.h"
#include "gl/gl_fixture.h"
#include "model/model.h"
#include "render/render.h"
#include "shell/settings.h"

namespace gltest {

// An octahedron 4 across, third axis up: large enough for the outline colours to show from afar.
inline void LoadTestMesh() {
    const ModelVertex vertices[] = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 1.2f}, {0, 0, -1.2f}};
    const int faces[][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (int i = 0; i < 6; ++i) ModelVertices[i] = vertices[i];
    for (int i = 0; i < 8; ++i) ModelFaces[i] = {faces[i][0], faces[i][1], faces[i][2], 0, 0, 0};
    ModelVertexCount = 6;
    ModelFaceCount = 8;
}

// Default settings in a window with sound off, the start values of a run at full brightness, and
// what the scene draws with, in the current context.
inline void ResetSceneRecords() {
    Settings = GameSettings();
    Settings.FullScreen = false;
    Settings.SoundOn = false;
    Game = GameRecord();
    Game.CameraPitch = 20;
    Game.CameraYaw = 45;
    Game.PulseLevel = 200;
    Game.FadeLevel = 100;
    Game.FadeFactor = 1;
    Game.MenuBrightness = 255;
    for (int& r : Game.Match.RippleRadius) r = 0;
    BuildFont();
    BuildArenaTable();
    for (uint32_t& slot : TextureSlots) slot = SolidTexture(255, 255, 255);
    LoadTestMesh();
}

// A cleared frame in the pages' text grid (20 by 20, y upwards), the model-view reset, for a
// text drawn alone as a reference.
inline void ClearToTextGrid() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 20, 0, 20, -90, 90);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace gltest

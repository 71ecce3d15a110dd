// The first-start loading and the reloading after every new window, with the loading frame.
#include <GL/gl.h>

#include "audio/audio.h"
#include "display/font.h"
#include "display/textures.h"
#include "display/window.h"
#include "game/game.h"
#include "model/model.h"
#include "render/render.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

const char* const TextureFiles[5] = {
    "Data/Loading.bmp", "Data/EnergyBarrier.bmp", "Data/EnergyRipple.bmp", "Data/MENUTital.bmp",
    "Data/beam.bmp",
};

// The loading picture across the full width of the page, from 20% to 80% of its height, then
// presented. The page is the view's 4:3 area: the picture keeps its proportions on any screen.
void DrawLoadingFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetPageViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -90, 90);
    glMatrixMode(GL_MODELVIEW);  // still the identity that ResizeView left
    glBindTexture(GL_TEXTURE_2D, TextureSlots[LoadingTexture]);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0.2f, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, 0.2f, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, 0.8f, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0.8f, 0);
    glEnd();
    PresentFrame();
}

// What lives in a rendering context, made again for each new one. The loading frame shows as soon
// as its own picture is a texture: the other four textures, the model and the font load behind it,
// still in slot order, so a missing file ends the game at the same file as ever. At the first start
// the sound device opens meanwhile on a thread of its own, from the moment the loading frame is
// drawn: its 30 ms then overlap the driver's compiling for that frame (the title came 17 ms sooner
// with sound, the loading frame 2 ms later) rather than delaying the title.
void LoadContextResources(bool firstStart) {
    SetSharedRenderState();
    LoadTexture(TextureSlots, TextureFiles[LoadingTexture], LoadingTexture);
    if (firstStart) BeginOpeningAudio();
    DrawLoadingFrame();
    for (int slot = LoadingTexture + 1; slot < 5; ++slot) LoadTexture(TextureSlots, TextureFiles[slot], slot);
    LoadModel();
    ResizeView(ViewWidth, ViewHeight);
    BuildFont();
}

}  // namespace

void ReadLoadingTexturesAhead() { ReadTexturesAhead(TextureFiles, 5); }

// Blending itself is switched on by the drawing that needs it.
void SetSharedRenderState() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// InitAudio comes once the rest has loaded and takes the device opened meanwhile: opened at the
// start, its tens of milliseconds of zeroing memory delayed the window on a machine of two cores.
bool LoadResources() {
    LoadContextResources(true);
    InitAudio();
    BuildArenaTable();
    ResetPlayRound();
    ApplyStartValues();
    return true;
}

bool ReloadResources() {
    LoadContextResources(false);
    ApplyReloadValues();
    return true;
}

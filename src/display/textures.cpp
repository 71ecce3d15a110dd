// Textures from BMP files into the five slots that the drawing binds.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

#include "display/textures.h"
#include "display/window.h"
#include "shell/platform.h"

uint32_t TextureSlots[5];

void LoadTexture(uint32_t* slots, const char* path, int slot) {
    std::string error, reason;
    ImageRecord* image = ReadBmpImage(path, error, &reason);
    if (!image) {
        // The game cannot draw without its pictures: say why, give the desktop back, and stop. The
        // box says what the reader says; the line names the file.
        std::fprintf(stderr, "quorvane: texture %s: %s\n", path, reason.c_str());
        ShowMessageBox(error.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
        CloseGameWindow();
        std::exit(1);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    slots[slot] = name;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    // GLU scales sides that are not powers of two while it builds the levels.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->Width, image->Height, GL_RGB, GL_UNSIGNED_BYTE,
                      image->Pixels);
    // Linear, not mipmapped: a minified texture is sampled from the base level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    FreeImage(image);
}

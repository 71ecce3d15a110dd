// The two hover vehicles: black body, coloured wire outline, hover rings underneath.
#include <GL/gl.h>

#include "display/textures.h"
#include "game/game.h"
#include "model/model.h"

namespace {

// A colour channel from a float, truncated toward zero as the game's colours are.
GLubyte Channel(float value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return GLubyte(int(value));
}

// Every face whose corners are all among the vertices read, with the model's third axis turned up.
// The faces go in one batch of triangles: the same triangles as one strip of three per face, sent
// with a fraction of the calls.
void SendFaces() {
    int32_t faces = ModelFaceCount < MaxModelFaces ? ModelFaceCount : MaxModelFaces;
    int32_t vertices = ModelVertexCount < MaxModelVertices ? ModelVertexCount : MaxModelVertices;
    glBegin(GL_TRIANGLES);
    for (int32_t i = 0; i < faces; ++i) {
        const ModelFace& face = ModelFaces[i];
        const int32_t corners[3] = {face.A, face.B, face.C};
        if (corners[0] < 0 || corners[0] >= vertices || corners[1] < 0 || corners[1] >= vertices ||
            corners[2] < 0 || corners[2] >= vertices)
            continue;
        for (int32_t corner : corners) {
            const ModelVertex& v = ModelVertices[corner];
            glVertex3f(v.x, v.z, v.y);
        }
    }
    glEnd();
}

}  // namespace

void DrawVehicle(uint8_t colourSelector) {
    // The body, pushed back so that only the outline's visible edges pass the depth test.
    glColor4ub(0, 0, 0, 255);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    SendFaces();
    glDisable(GL_POLYGON_OFFSET_FILL);

    GLubyte f = Channel(Game.FadeFactor * 255);
    if (colourSelector) glColor4ub(f, 0, 0, 255);
    else glColor4ub(0, 0, f, 255);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    SendFaces();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    DrawHoverRings();
}

void DrawHoverRings() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, TextureSlots[RippleTexture]);
    for (int radius : Game.Match.RippleRadius) {
        if (radius <= 0) continue;  // not yet grown: this staggers the four rings
        glColor4ub(0, Channel((255 - radius) * Game.FadeFactor), 0, 255);
        float h = float(radius * 0.02);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 0);
        glVertex3f(h, 0.01f, h);
        glTexCoord2f(1, 0);
        glVertex3f(-h, 0.01f, h);
        glTexCoord2f(0, 1);
        glVertex3f(h, 0.01f, -h);
        glTexCoord2f(1, 1);
        glVertex3f(-h, 0.01f, -h);
        glEnd();
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

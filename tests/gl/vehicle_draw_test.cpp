#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

#include "display/textures.h"
#include "game/game.h"
#include "gl/assets_gl_context.h"
#include "model/model.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Looks straight down on the floor: x to the right, z towards the bottom of the window, 6 units
// across. A grey floor lies at height 0; the vehicle's model is one triangle at model height 0.5.
class VehicleDrawing : public ::testing::Test {
protected:
    static TestGlContext gl;
    static GLuint white;

    static void SetUpTestSuite() {
        ASSERT_TRUE(gl.Open(120, 120)) << SDL_GetError();
        const unsigned char texel[3] = {255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    static void TearDownTestSuite() { gl.Close(); }

    std::vector<unsigned char> pixels;

    void SetUp() override {
        ASSERT_NE(gl.Context, nullptr);
        TextureSlots[RippleTexture] = white;
        ModelVertices[0] = {-1, -1, 0.5f};
        ModelVertices[1] = {1, -1, 0.5f};
        ModelVertices[2] = {0, 1, 0.5f};
        ModelFaces[0] = {0, 1, 2, 0, 0, 0};
        ModelFaceCount = 1;
        ModelVertexCount = 3;
        Game.FadeFactor = 1;
        for (int& r : Game.Match.RippleRadius) r = 0;
    }

    // The floor, then the vehicle as the scene draws it (start-up blending, depth test LEQUAL).
    void Draw(void (*draw)()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -3, 3, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 10, 0, 0, 0, 0, 0, 0, -1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_TEXTURE_2D);
        glColor3ub(100, 100, 100);
        glBegin(GL_QUADS);
        glVertex3f(-3, 0, -3);
        glVertex3f(-3, 0, 3);
        glVertex3f(3, 0, 3);
        glVertex3f(3, 0, -3);
        glEnd();
        draw();
        pixels = gl.Read();
    }

    // The colour at a floor point (x, z) seen from above.
    Rgb At(float x, float z) const {
        int px = int((x + 3) / 6 * gl.Width), py = int((3 - z) / 6 * gl.Height);
        const unsigned char* p = &pixels[(size_t(py) * gl.Width + px) * 3];
        return {p[0], p[1], p[2]};
    }

    // Counts the pixels of exactly this colour.
    int Count(Rgb c) const {
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 3) n += pixels[i] == c.r && pixels[i + 1] == c.g && pixels[i + 2] == c.b;
        return n;
    }
};
TestGlContext VehicleDrawing::gl;
GLuint VehicleDrawing::white = 0;

void DrawBlue() { DrawVehicle(0); }
void DrawRed1() { DrawVehicle(1); }
void DrawRed255() { DrawVehicle(255); }

TEST_F(VehicleDrawing, BlackBodyHidesTheFloorUnderAnOutlineInTheVehiclesColour) {
    struct Case {
        const char* name;
        void (*draw)();
        float fade;
        Rgb outline;
    };
    const Case cases[] = {
        {"player", DrawBlue, 1.0f, {0, 0, 255}},
        {"computer", DrawRed1, 1.0f, {255, 0, 0}},
        {"computer, selector 255", DrawRed255, 1.0f, {255, 0, 0}},
        {"half faded: 127.5 truncates", DrawRed1, 0.5f, {127, 0, 0}},
        {"faded out", DrawBlue, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game.FadeFactor = c.fade;
        Draw(c.draw);
        // The triangle spans scene x -1..1 and z -1..1 (model y becomes scene z).
        Rgb inside = At(0, -0.3f);
        EXPECT_EQ(inside.r + inside.g + inside.b, 0) << "the body lets the floor through";
        Rgb floor = At(2.5f, 2.5f);
        EXPECT_EQ(floor.r, 100);
        EXPECT_GT(Count(c.outline), 40) << "no outline of that colour";
        // Nothing of the other vehicle's colour, nor any green without rings.
        EXPECT_EQ(Count({255, 0, 0}) + Count({0, 0, 255}) + Count({0, 255, 0}), c.fade == 1.0f ? Count(c.outline) : 0);
    }
}

TEST_F(VehicleDrawing, RingsGrowWithTheRadiusAndFadeTheirGreen) {
    struct Case {
        int radius[4];
        float fade;
        float probe;  // a floor point (probe, probe) inside the biggest ring
        int green;
    };
    const Case cases[] = {
        {{100, 0, -64, -128}, 1.0f, 1.8f, 155},   // half-side 2, green 255 - 100
        {{100, 0, 0, 0}, 0.5f, 1.8f, 77},        // 155 x 0.5 truncated
        {{0, -1, -191, 0}, 1.0f, 1.8f, 0},        // none has grown yet
        {{1, 0, 0, 0}, 1.0f, 1.8f, 0},            // half-side 0.02: far inside the body
        {{140, 254, 0, 0}, 1.0f, 2.9f, 1},        // 254: half-side 5.08, green 1 (140 ends at 2.8)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius[0]) + " fade " + std::to_string(c.fade));
        for (int i = 0; i < 4; ++i) Game.Match.RippleRadius[i] = c.radius[i];
        Game.FadeFactor = c.fade;
        Draw(DrawHoverRings);
        Rgb ring = At(c.probe, c.probe);
        EXPECT_EQ(ring.r, 100);
        EXPECT_EQ(ring.g, 100 + c.green);  // added to the floor
        EXPECT_EQ(ring.b, 100);
    }
    // Outside every ring the floor is untouched.
    for (int& r : Game.Match.RippleRadius) r = 0;
    Game.Match.RippleRadius[0] = 100;
    Draw(DrawHoverRings);
    EXPECT_EQ(At(2.5f, 2.5f).g, 100);
}

TEST_F(VehicleDrawing, RingsLieUnderTheBodyAndTheStateIsLeftAsTheSceneExpects) {
    Game.Match.RippleRadius[0] = 100;
    Draw(DrawBlue);
    EXPECT_EQ(At(0, -0.3f).g, 0) << "a ring shows through the body";
    EXPECT_EQ(At(1.8f, 1.8f).g, 255);
    GLint mode[2] = {}, bound = -1;
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_POLYGON_MODE, mode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(mode[1], GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(bound, 0);
}

TEST_F(VehicleDrawing, FacesReachingBeyondTheVerticesReadAreSkipped) {
    // Vertex 3 would make a big triangle over the floor's corner; it was not read by the last load.
    ModelVertices[3] = {2.9f, 2.9f, 0.5f};
    ModelVertices[4] = {2.0f, 2.9f, 0.5f};
    ModelFaces[1] = {3, 4, 2, 0, 0, 0};
    ModelFaces[2] = {0, -1, 2, 0, 0, 0};
    ModelFaces[3] = {0, 1, 2000000000, 0, 0, 0};
    ModelFaceCount = 4;
    Draw(DrawBlue);
    EXPECT_EQ(At(1.63f, 2.27f).r, 100) << "a face with unread corners was drawn";
    EXPECT_EQ(At(0, -0.3f).b, 0);  // the sound face still is
    ModelVertexCount = 5;
    Draw(DrawBlue);
    EXPECT_EQ(At(1.63f, 2.27f).r, 0);
}

TEST_F(VehicleDrawing, WithNoFacesOnlyTheRingsAreDrawn) {
    ModelFaceCount = 0;
    Game.Match.RippleRadius[0] = 100;
    Draw(DrawBlue);
    EXPECT_EQ(Count({0, 0, 255}), 0);
    EXPECT_EQ(At(0, -0.3f).g, 255);
}

}  // namespace

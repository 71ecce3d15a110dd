// A real SDL window with an OpenGL context for render tests under X (Xvfb and Mesa llvmpipe), with
// pixel readback from the back buffer and a capture of the primitives that a drawing call sends.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "display/textures.h"
#include "display/window.h"

namespace gltest {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Opens a shown window of that client size with a double-buffered RGB 8/8/8 context and a 16-bit
// depth buffer, and makes it current. One window at a time; CloseWindow releases it.
inline SDL_Window*& Window() {
    static SDL_Window* window = nullptr;
    return window;
}
inline SDL_GLContext& Context() {
    static SDL_GLContext context = nullptr;
    return context;
}

// RGB 8/8/8, a 16-bit depth buffer, double-buffered, compatibility profile.
inline void RequestTestPixelFormat() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

inline bool OpenWindow(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    RequestTestPixelFormat();
    Window() = SDL_CreateWindow("gl test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!Window()) return false;
    Context() = SDL_GL_CreateContext(Window());
    if (!Context()) return false;
    SDL_GL_MakeCurrent(Window(), Context());
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, width, height);
    // The game's view is the window's drawable, as the game's own window code sets it.
    ViewWidth = width;
    ViewHeight = height;
    return true;
}

inline void CloseWindow() {
    if (Context()) SDL_GL_DeleteContext(Context());
    if (Window()) SDL_DestroyWindow(Window());
    Context() = nullptr;
    Window() = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A small texture from RGB rows, bottom row first, with linear filtering and clamped edges.
inline uint32_t MakeTexture(const std::vector<uint8_t>& rgb, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

inline uint32_t SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), {r, g, b});
    return MakeTexture(rgb, 2, 2);
}

// The back buffer as RGB rows, top row first.
struct Frame {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;

    Rgb At(int x, int yFromTop) const {
        const uint8_t* p = &Pixels[(static_cast<size_t>(yFromTop) * Width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels in [x0, x1) x [y0, y1) (y from the top) for which the test holds.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
    int CountAll(const std::function<bool(Rgb)>& test) const { return Count(0, 0, Width, Height, test); }
};

inline Frame ReadBackBuffer() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(Window(), &width, &height);
    Frame frame;
    frame.Width = width;
    frame.Height = height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.Pixels.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * width * 3], width * 3,
                    &frame.Pixels[static_cast<size_t>(y) * width * 3]);
    return frame;
}

// One vertex of a captured primitive, mapped back to the coordinates it was sent in.
struct CapturedVertex {
    double X, Y, Z;
    float R, G, B, A;  // colour, 0..1
    float S, T;        // texture coordinates
};
struct CapturedPrimitive {
    enum Kind { Point, Line, Polygon } Type;
    std::vector<CapturedVertex> Vertices;
};

// Runs draw under GL feedback with an orthographic view of the cube [-extent, extent]^3 and an
// identity model-view, so that every vertex can be mapped back to the frame it was sent in.
inline std::vector<CapturedPrimitive> Capture(const std::function<void()>& draw, double extent = 60) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLdouble model[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);

    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    std::vector<CapturedPrimitive> primitives;
    if (used < 0) {
        ADD_FAILURE() << "feedback buffer overflow";
        return primitives;
    }
    auto vertex = [&](GLint& i) {
        CapturedVertex v{};
        gluUnProject(buffer[i], buffer[i + 1], buffer[i + 2], model, projection, viewport, &v.X, &v.Y, &v.Z);
        v.R = buffer[i + 3];
        v.G = buffer[i + 4];
        v.B = buffer[i + 5];
        v.A = buffer[i + 6];
        v.S = buffer[i + 7];
        v.T = buffer[i + 8];
        i += 11;
        return v;
    };
    for (GLint i = 0; i < used;) {
        GLint token = static_cast<GLint>(buffer[i++]);
        CapturedPrimitive p{};
        if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
            token == GL_COPY_PIXEL_TOKEN) {
            p.Type = CapturedPrimitive::Point;
            p.Vertices.push_back(vertex(i));
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            p.Type = CapturedPrimitive::Line;
            p.Vertices.push_back(vertex(i));
            p.Vertices.push_back(vertex(i));
        } else if (token == GL_POLYGON_TOKEN) {
            p.Type = CapturedPrimitive::Polygon;
            GLint count = static_cast<GLint>(buffer[i++]);
            for (GLint k = 0; k < count; ++k) p.Vertices.push_back(vertex(i));
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        } else {
            ADD_FAILURE() << "unknown feedback token " << token;
            break;
        }
        primitives.push_back(p);
    }
    return primitives;
}

// Depth of both matrix stacks: 1 each when every save has been matched by its restore.
inline int StackDepth(GLenum which) {
    GLint depth = 0;
    glGetIntegerv(which, &depth);
    return depth;
}

}  // namespace gltest

// Base of the render tests: a 640 by 480 window for each test, the start-up render state, and
// no GL error left behind.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gltest::OpenWindow(640, 480)) << SDL_GetError();
        SetSharedRenderState();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        gltest::CloseWindow();
    }
};

// A hidden SDL window with a current OpenGL context, for the tests of the drawing services that
// need one but not the game's window.
#pragma once

#include <SDL.h>
#include <GL/gl.h>

#include <vector>

#include "gl/gl_fixture.h"

struct TestGlContext {
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    int Width = 0, Height = 0;

    bool Open(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        gltest::RequestTestPixelFormat();
        Window = SDL_CreateWindow("assets test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!Window) return false;
        Context = SDL_GL_CreateContext(Window);
        if (!Context) return false;
        SDL_GL_MakeCurrent(Window, Context);
        Width = width;
        Height = height;
        glViewport(0, 0, width, height);
        return true;
    }

    void Close() {
        if (Context) SDL_GL_DeleteContext(Context);
        if (Window) SDL_DestroyWindow(Window);
        Context = nullptr;
        Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The back buffer as RGB bytes, bottom row first.
    std::vector<unsigned char> Read() const {
        std::vector<unsigned char> pixels(size_t(Width) * Height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

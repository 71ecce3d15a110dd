// Textures from BMP files into the five slots that the drawing binds.
#include <GL/gl.h>
#include <GL/glu.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "display/textures.h"
#include "display/window.h"
#include "shell/platform.h"

uint32_t TextureSlots[5];

namespace {

bool PowerOfTwo(int side) { return side > 0 && (side & (side - 1)) == 0; }

// Sides that GLU would not scale: powers of two that the driver takes as they are.
bool TakenAsItIs(int width, int height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return PowerOfTwo(width) && PowerOfTwo(height) && width <= largest && height <= largest;
}

// Pictures read in order on a thread of their own while the window is made, each kept until
// LoadTexture asks for its file. Never freed while its thread may run.
struct AheadPicture {
    std::string Path;
    bool Read = false, Taken = false;
    ImageRecord* Image = nullptr;
    std::string Error, Reason;
};
struct ReadAhead {
    std::vector<AheadPicture> Pictures;  // the paths are fixed before the thread starts
    std::mutex Lock;
    std::condition_variable PictureRead;
    std::thread Thread;
};
ReadAhead* Ahead = nullptr;

void ReadAll(ReadAhead* ahead) {
    for (AheadPicture& picture : ahead->Pictures) {
        std::string error, reason;
        ImageRecord* image = ReadBmpImage(picture.Path, error, &reason);
        std::lock_guard<std::mutex> hold(ahead->Lock);
        picture.Image = image;
        picture.Error = error;
        picture.Reason = reason;
        picture.Read = true;
        ahead->PictureRead.notify_all();
    }
}

void FinishReadingAhead() {
    if (Ahead && Ahead->Thread.joinable()) Ahead->Thread.join();
}

// The picture read ahead for this path, or read now: the reader's result either way.
ImageRecord* ReadPicture(const char* path, std::string& error, std::string& reason) {
    AheadPicture* found = nullptr;
    if (Ahead) {
        for (AheadPicture& picture : Ahead->Pictures)
            if (!picture.Taken && picture.Path == path) {
                found = &picture;
                break;
            }
    }
    if (!found) return ReadBmpImage(path, error, &reason);
    ImageRecord* image = nullptr;
    {
        std::unique_lock<std::mutex> hold(Ahead->Lock);
        Ahead->PictureRead.wait(hold, [found] { return found->Read; });
        found->Taken = true;
        image = found->Image;
        error = found->Error;
        reason = found->Reason;
    }
    bool allTaken = true;
    for (const AheadPicture& picture : Ahead->Pictures) allTaken = allTaken && picture.Taken;
    if (allTaken) {
        FinishReadingAhead();
        delete Ahead;
        Ahead = nullptr;
    }
    return image;
}

}  // namespace

void ReadTexturesAhead(const char* const* paths, int count) {
    if (Ahead || count <= 0) return;
#ifdef __GLIBC__
    // glibc would give the reading thread a heap of its own, which keeps the megabytes that the
    // pictures passed through (3.5 MB more at the menu, measured); one heap for all threads does
    // not. Set before the first thread starts.
    static bool oneHeap = mallopt(M_ARENA_MAX, 1) == 1;
    (void)oneHeap;
#endif
    auto* ahead = new ReadAhead;
    for (int i = 0; i < count; ++i) {
        ahead->Pictures.emplace_back();
        ahead->Pictures.back().Path = paths[i];
    }
    try {
        ahead->Thread = std::thread(ReadAll, ahead);
    } catch (const std::system_error&) {
        delete ahead;  // no thread to be had: LoadTexture reads them itself
        return;
    }
    Ahead = ahead;
    static bool joinAtExit = std::atexit(FinishReadingAhead) == 0;
    (void)joinAtExit;
}

void LoadTexture(uint32_t* slots, const char* path, int slot) {
    std::string error, reason;
    ImageRecord* image = ReadPicture(path, error, reason);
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
    if (TakenAsItIs(image->Width, image->Height)) {
        // The base level alone: the linear minifying filter below never samples the smaller levels,
        // and building them cost the loading picture 13 ms and 3 MB before the first frame.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, image->Width, image->Height, 0, GL_RGB, GL_UNSIGNED_BYTE, image->Pixels);
    } else {
        // GLU scales sides that are not powers of two (or too large) while it builds the levels.
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->Width, image->Height, GL_RGB, GL_UNSIGNED_BYTE,
                          image->Pixels);
    }
    // Linear, not mipmapped: a minified texture is sampled from the base level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    FreeImage(image);
}

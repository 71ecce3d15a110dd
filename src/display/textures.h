// Textures from BMP files, the start-up loading and the reloading after a new window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum TextureSlot { LoadingTexture = 0, BarrierTexture = 1, RippleTexture = 2, MenuTitleTexture = 3, BeamTexture = 4 };
extern uint32_t TextureSlots[5];

// A decoded picture: 3 bytes per pixel (red, green, blue), rows end to end, bottom row first.
struct ImageRecord {
    int32_t Width = 0;
    int32_t Height = 0;
    unsigned char* Pixels = nullptr;  // allocated with malloc; freed with FreeImage
};

// The largest side, in pixels, that the reader accepts.
constexpr int MaxImageSide = 8192;
// The largest BMP file opened: a picture of the largest sides at 32 bits, and a megabyte more for
// the headers, the palette and a colour profile. Anything but a regular file is refused too.
constexpr uint64_t MaxBmpFileBytes = uint64_t(MaxImageSide) * MaxImageSide * 4 + (1u << 20);

// Reads a BMP file into a new record; on failure returns null and puts the reader's message into
// error ("Failed to open DIB file PATH.\n", "Unknown DIB file format.", ...) and, when asked, what
// is wrong with the file into reason, in a few words for standard error: why it could not be
// opened ("not a regular file", its size over the limit, the system's reason), or else the
// reader's message. No message box.
ImageRecord* ReadBmpImage(const std::string& path, std::string& error, std::string* reason = nullptr);
void FreeImage(ImageRecord* image);

// The same reader over a BMP file held in memory (the data checker's and the fuzz target's door).
ImageRecord* ReadBmpBytes(const void* data, size_t size, std::string& error);

// Begins reading BMP files, in order, on a thread of its own; the LoadTexture that asks for one of
// the paths takes its result (a failure is reported there, in its turn). Called through
// ReadLoadingTexturesAhead.
void ReadTexturesAhead(const char* const* paths, int count);

// Makes one texture from a BMP file into a slot. A missing or unreadable file shows the reader's
// message (caption "Error"), closes the window and ends the process with status 1.
void LoadTexture(uint32_t* slots, const char* path, int slot);

// Texturing, smooth shading, smoothed lines and the additive blending function (blending stays
// off). Set at the start of both loadings; the render tests set it the same way.
void SetSharedRenderState();

// Begins reading the five textures' files, the loading picture first. Called by OpenGameWindow
// before it makes the window, so that the reading overlaps the making of the window and context.
void ReadLoadingTexturesAhead();

// The first-start loading and the reloading after a new window; both return true.
bool LoadResources();
bool ReloadResources();

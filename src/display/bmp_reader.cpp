// The BMP reader: SDL decodes, we check the header first and hand back packed RGB rows, bottom first.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/textures.h"
#include "shell/data_file.h"

namespace {

const char* const UnknownFormat = "Unknown DIB file format.";
const char* const OutOfMemory = "Out of memory.";
const char* const ConversionError = "Image file conversion error.";

uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

struct BmpHeader {
    uint32_t PixelOffset = 0, InfoSize = 0, BitCount = 0, Compression = 0;
    int64_t Width = 0, Height = 0;  // Height negative: rows stored top first
    uint32_t Masks[3] = {};         // red, green, blue, for direct colour
};

// Windows info headers; other sizes from 16 to 64 are OS/2's, where compression 3 means Huffman.
bool IsWindowsInfo(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// Reads and checks the headers. SDL allocates whatever size a header claims before it finds the
// data missing, so the sides, the header size and, for uncompressed pixels, the room the rows
// need are checked here first.
bool ReadHeader(SDL_RWops* rw, BmpHeader& h) {
    Sint64 fileSize = SDL_RWsize(rw);
    unsigned char header[14 + 124 + 16] = {};
    size_t got = SDL_RWread(rw, header, 1, sizeof header);
    if (SDL_RWseek(rw, 0, RW_SEEK_SET) != 0 || got < 26) return false;
    if (header[0] != 'B' || header[1] != 'M') return false;
    h.PixelOffset = Le32(header + 10);
    h.InfoSize = Le32(header + 14);
    if (h.InfoSize == 12) {
        h.Width = Le16(header + 18);
        h.Height = Le16(header + 20);
        h.BitCount = Le16(header + 24);
    } else if (h.InfoSize >= 16 && h.InfoSize <= 4096) {
        if (got < 30) return false;
        h.Width = int32_t(Le32(header + 18));
        h.Height = int32_t(Le32(header + 22));
        h.BitCount = Le16(header + 28);
        if (h.InfoSize >= 20) {
            if (got < 34) return false;
            h.Compression = Le32(header + 30);
        }
    } else {
        return false;
    }
    int64_t rows = h.Height < 0 ? -h.Height : h.Height;
    if (h.Width <= 0 || rows <= 0 || h.Width > MaxImageSide || rows > MaxImageSide) return false;
    if (h.BitCount == 0 || h.BitCount > 32) return false;
    // Huffman (OS/2) and alpha bit fields with other depths are not pictures we can show right.
    if ((h.Compression == 3 || h.Compression == 6) && h.BitCount != 16 && h.BitCount != 32) return false;
    if (h.Compression == 6 && !IsWindowsInfo(h.InfoSize)) return false;
    // A colour profile stored in the file would change the colours; we cannot apply it.
    if (h.InfoSize >= 124 && got >= 14 + 60 && std::memcmp(header + 14 + 56, "DEBM", 4) == 0) return false;
    if (h.Compression == 3 || h.Compression == 6) {
        // The masks sit in the header from V3 on, right after a 40-byte header otherwise.
        if (got < 14 + 40 + 12) return false;
        for (int i = 0; i < 3; ++i) h.Masks[i] = Le32(header + 14 + 40 + 4 * i);
    } else if (h.BitCount == 16) {
        h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
    } else if (h.BitCount == 32) {
        h.Masks[0] = 0xFF0000, h.Masks[1] = 0xFF00, h.Masks[2] = 0xFF;
    }
    // Uncompressed rows (plain or bit fields) must fit in the file; RLE rows may be far shorter.
    if (h.Compression == 0 || h.Compression == 3 || h.Compression == 6) {
        int64_t rowBytes = (h.Width * h.BitCount + 31) / 32 * 4;
        int64_t needed = int64_t(h.PixelOffset) + rowBytes * (rows - 1) + (h.Width * h.BitCount + 7) / 8;
        if (fileSize >= 0 && needed > fileSize) return false;
    }
    return true;
}

// A new record with room for the pixels, or null.
ImageRecord* NewRecord(int width, int height) {
    void* record = std::malloc(sizeof(ImageRecord));
    auto* pixels = static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(height) * 3));
    if (!record || !pixels) {
        std::free(record);
        std::free(pixels);
        return nullptr;
    }
    auto* image = new (record) ImageRecord;
    image->Width = width;
    image->Height = height;
    image->Pixels = pixels;
    return image;
}

// One channel of a direct-colour pixel scaled to 0..255 with rounding (5 bits: 3 gives 25).
struct Channel {
    uint32_t Mask = 0, Shift = 0, Max = 0;
    explicit Channel(uint32_t mask) : Mask(mask) {
        if (!mask) return;
        while (!((mask >> Shift) & 1)) ++Shift;
        Max = mask >> Shift;
    }
    unsigned char Of(uint32_t pixel) const {
        if (!Max) return 0;
        return (uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max;
    }
};

// 16- and 32-bit pixels with plain or bit-field masks, decoded here: SDL widens 5-bit channels by
// repeating bits (3 gives 24) and refuses masks it has no pixel format for.
ImageRecord* DecodeDirect(SDL_RWops* rw, const BmpHeader& h, std::string& error) {
    for (uint32_t mask : h.Masks) {
        // A mask's bits must be one run; anything else is no colour channel.
        uint32_t low = mask & (~mask + 1);
        if (mask && ((mask + low) & mask) != 0) {
            error = UnknownFormat;
            return nullptr;
        }
    }
    int width = int(h.Width), height = int(h.Height < 0 ? -h.Height : h.Height);
    size_t rowBytes = (size_t(width) * h.BitCount + 31) / 32 * 4;
    unsigned char* row = static_cast<unsigned char*>(std::malloc(rowBytes));
    ImageRecord* image = row ? NewRecord(width, height) : nullptr;
    if (!image) {
        std::free(row);
        error = OutOfMemory;
        return nullptr;
    }
    const Channel channels[3] = {Channel(h.Masks[0]), Channel(h.Masks[1]), Channel(h.Masks[2])};
    bool complete = SDL_RWseek(rw, h.PixelOffset, RW_SEEK_SET) >= 0;
    for (int y = 0; y < height && complete; ++y) {
        size_t want = y == height - 1 ? (size_t(width) * h.BitCount + 7) / 8 : rowBytes;
        complete = SDL_RWread(rw, row, 1, want) == want;
        // Stored bottom first unless the height is negative; the record is always bottom first.
        unsigned char* out = image->Pixels + size_t(h.Height < 0 ? height - 1 - y : y) * width * 3;
        for (int x = 0; x < width && complete; ++x) {
            uint32_t pixel = h.BitCount == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
            for (int c = 0; c < 3; ++c) out[3 * x + c] = channels[c].Of(pixel);
        }
    }
    std::free(row);
    if (!complete) {
        FreeImage(image);
        error = UnknownFormat;
        return nullptr;
    }
    return image;
}

// Decodes from an open stream (closed here) into a new record; error set on failure.
ImageRecord* DecodeBmp(SDL_RWops* rw, std::string& error) {
    BmpHeader header;
    if (!ReadHeader(rw, header)) {
        SDL_RWclose(rw);
        error = UnknownFormat;
        return nullptr;
    }
    if ((header.BitCount == 16 || header.BitCount == 32) && IsWindowsInfo(header.InfoSize) &&
        (header.Compression == 0 || header.Compression == 3 || header.Compression == 6)) {
        ImageRecord* image = DecodeDirect(rw, header, error);
        SDL_RWclose(rw);
        return image;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (!loaded) {
        error = UnknownFormat;
        return nullptr;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) {
        error = ConversionError;
        return nullptr;
    }
    ImageRecord* image = NewRecord(rgb->w, rgb->h);
    if (!image) {
        SDL_FreeSurface(rgb);
        error = OutOfMemory;
        return nullptr;
    }
    size_t rowBytes = size_t(rgb->w) * 3;
    bool locked = SDL_MUSTLOCK(rgb) && SDL_LockSurface(rgb) == 0;
    // SDL holds the top row first; the game wants the bottom row first (texture t = 0).
    for (int y = 0; y < rgb->h; ++y) {
        const auto* source = static_cast<const unsigned char*>(rgb->pixels) + size_t(y) * rgb->pitch;
        std::memcpy(image->Pixels + size_t(rgb->h - 1 - y) * rowBytes, source, rowBytes);
    }
    if (locked) SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace

ImageRecord* ReadBmpImage(const std::string& path, std::string& error, std::string* reason) {
    std::string why;
    std::FILE* file = OpenDataFile(path, MaxBmpFileBytes, why);
    SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (!rw) {
        if (file) {
            why = SDL_GetError();
            std::fclose(file);
        }
        error = "Failed to open DIB file " + path + ".\n";
        if (reason) *reason = why;
        return nullptr;
    }
    ImageRecord* image = DecodeBmp(rw, error);
    if (!image && reason) *reason = error;
    return image;
}

ImageRecord* ReadBmpBytes(const void* data, size_t size, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size > 0x7fffffff ? 0x7fffffff : size));
    if (!rw) {
        error = UnknownFormat;
        return nullptr;
    }
    return DecodeBmp(rw, error);
}

void FreeImage(ImageRecord* image) {
    if (!image) return;
    std::free(image->Pixels);
    image->~ImageRecord();
    std::free(image);
}

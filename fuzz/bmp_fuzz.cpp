// The BMP header check and reader on any bytes: refuse cleanly or hand back a whole picture.
#include <string>

#include "display/textures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    ImageRecord* image = ReadBmpBytes(data, size, error);
    if (!image) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (image->Width <= 0 || image->Height <= 0 || image->Width > MaxImageSide || image->Height > MaxImageSide)
        __builtin_trap();
    // Touch every byte: a block shorter than the sides claim shows up under AddressSanitizer.
    unsigned sum = 0;
    size_t bytes = size_t(image->Width) * image->Height * 3;
    for (size_t i = 0; i < bytes; ++i) sum += image->Pixels[i];
    volatile unsigned sink = sum;
    (void)sink;
    FreeImage(image);
    return 0;
}

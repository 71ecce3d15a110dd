// The whole BMP reader on any bytes, through both of its doors: the file the game opens (size
// limit, regular-file check, SDL reading from that file) and the bytes held in memory. Each must
// refuse cleanly or hand back a whole picture, and both must make the same of the same bytes.
#include <cstring>
#include <string>

#include "display/textures.h"
#include "fuzz_file.h"

namespace {

// Touch every byte: a block shorter than the sides claim shows up under AddressSanitizer.
unsigned Checksum(const ImageRecord& image) {
    if (image.Width <= 0 || image.Height <= 0 || image.Width > MaxImageSide || image.Height > MaxImageSide)
        __builtin_trap();
    unsigned sum = 0;
    size_t bytes = size_t(image.Width) * image.Height * 3;
    for (size_t i = 0; i < bytes; ++i) sum = sum * 31 + image.Pixels[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fromBytes;
    ImageRecord* held = ReadBmpBytes(data, size, fromBytes);
    if (!held && fromBytes.empty()) __builtin_trap();
    if (held) Checksum(*held);

    const std::string& path = ScratchPath(".bmp");
    if (!WriteScratch(path, data, size)) {
        FreeImage(held);
        return 0;
    }
    std::string fromFile, reason;
    ImageRecord* read = ReadBmpImage(path, fromFile, &reason);
    if (!read && (fromFile.empty() || reason.empty())) __builtin_trap();
    if (read) Checksum(*read);

    // One reader behind both doors: the same verdict, the same picture.
    if ((held == nullptr) != (read == nullptr) || fromBytes != fromFile) __builtin_trap();
    if (held && (held->Width != read->Width || held->Height != read->Height ||
                 std::memcmp(held->Pixels, read->Pixels, size_t(held->Width) * held->Height * 3) != 0))
        __builtin_trap();
    FreeImage(held);
    FreeImage(read);
    return 0;
}

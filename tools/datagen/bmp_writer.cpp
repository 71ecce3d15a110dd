#include "bmp_writer.h"

#include <cstdio>

#include "datagen/datagen.h"

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

bool WriteBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
        std::fprintf(stderr, "quorvane-datagen: %s: picture of %dx%d has %zu bytes\n", path.c_str(),
                     width, height, rgb.size());
        return false;
    }
    // Every row of a BMP is padded to a multiple of four bytes.
    uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    uint32_t pixelBytes = rowBytes * uint32_t(height);
    const uint32_t headerBytes = 14 + 40;

    std::vector<uint8_t> file;
    file.reserve(headerBytes + pixelBytes);
    file.push_back('B');
    file.push_back('M');
    PutU32(file, headerBytes + pixelBytes);  // file size
    PutU32(file, 0);                         // two reserved words
    PutU32(file, headerBytes);               // offset of the pixels
    PutU32(file, 40);                        // info header size
    PutU32(file, uint32_t(width));
    PutU32(file, uint32_t(height));          // positive: bottom row first
    PutU16(file, 1);                         // planes
    PutU16(file, 24);                        // bits per pixel
    PutU32(file, 0);                         // no compression
    PutU32(file, pixelBytes);
    PutU32(file, 2835);                      // 72 dots per inch, in dots per metre
    PutU32(file, 2835);
    PutU32(file, 0);                         // no palette
    PutU32(file, 0);

    for (int row = height - 1; row >= 0; --row) {
        const uint8_t* source = rgb.data() + size_t(row) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            file.push_back(source[x * 3 + 2]);  // BMP stores blue, green, red
            file.push_back(source[x * 3 + 1]);
            file.push_back(source[x * 3 + 0]);
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; ++pad) file.push_back(0);
    }

    return WriteBytes(path, file.data(), file.size());
}

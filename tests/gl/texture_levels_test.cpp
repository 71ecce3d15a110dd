// A picture whose sides are powers of two goes to the driver as it is and the driver builds the
// mipmap levels: the base level holds the picture's pixels exactly, and every level is there.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/textures.h"
#include "gl/assets_gl_context.h"

namespace {

// A 24-bit BMP of the given RGB rows, bottom row first, each row padded to four bytes.
void WriteBmp(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> file(54 + size_t(stride) * height);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)  // stored blue, green, red
                file[54 + size_t(row) * stride + x * 3 + c] = rgb[(size_t(row) * width + x) * 3 + 2 - c];
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

TEST(TextureLevels, APowerOfTwoPictureKeepsItsPixelsExactlyAndGetsEveryLevel) {
    TestGlContext gl;
    ASSERT_TRUE(gl.Open(64, 64)) << SDL_GetError();
    const int width = 8, height = 4;
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(x * 32);
            p[1] = static_cast<unsigned char>(y * 64);
            p[2] = static_cast<unsigned char>(255 - x * 16 - y * 8);
        }
    const std::string path = (std::filesystem::temp_directory_path() / "qv_texture_8x4.bmp").string();
    WriteBmp(path, width, height, rgb);
    uint32_t slots[5] = {};
    LoadTexture(slots, path.c_str(), 1);
    std::remove(path.c_str());
    ASSERT_NE(slots[1], 0u);
    glBindTexture(GL_TEXTURE_2D, slots[1]);

    std::vector<unsigned char> base(rgb.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, base.data());
    EXPECT_EQ(base, rgb) << "row 0 of the texture is the picture's bottom row, unchanged";

    // Every level down to 1 by 1, each the average of the one above.
    const int sizes[][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (int level = 0; level < 4; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, sizes[level][0]) << "level " << level;
        EXPECT_EQ(h, sizes[level][1]) << "level " << level;
    }
    // Level 1 texel by texel: each the mean of the 2 by 2 texels above it.
    std::vector<unsigned char> half(size_t(width / 2) * (height / 2) * 3);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGB, GL_UNSIGNED_BYTE, half.data());
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int px, int py) { return rgb[(size_t(py) * width + px) * 3 + c]; };
                double mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4.0;
                EXPECT_NEAR(half[(size_t(y) * (width / 2) + x) * 3 + c], mean, 1.0) << x << "," << y << " channel " << c;
            }
    unsigned char smallest[3] = {};
    glGetTexImage(GL_TEXTURE_2D, 3, GL_RGB, GL_UNSIGNED_BYTE, smallest);
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (size_t i = c; i < rgb.size(); i += 3) sum += rgb[i];
        EXPECT_NEAR(smallest[c], sum / (width * height), 2.0) << "channel " << c;
    }
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);  // the levels are there, but a minified texture uses the base
    EXPECT_EQ(magFilter, GL_LINEAR);
    gl.Close();
}

}  // namespace

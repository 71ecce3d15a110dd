// A picture whose sides are powers of two goes to the driver as it is, as the base level alone: it
// holds the picture's pixels exactly, and the linear filters make it a whole texture, minified or
// not (a texture missing levels it needs would sample black).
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

TEST(TextureLevels, APowerOfTwoPictureKeepsItsPixelsExactlyInItsOnlyLevelAndDrawsMinified) {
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
    GLint w = 0, h = 0, below = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &below);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(below, 0) << "no smaller level: the minifying filter never samples one";
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    // Drawn at half size, each pixel is the linear blend of the 2 by 2 texels it covers, as a
    // smaller level would give: the base level alone is a complete texture.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, gl.Width, 0, gl.Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(width / 2, 0);
    glTexCoord2f(1, 1);
    glVertex2f(width / 2, height / 2);
    glTexCoord2f(0, 1);
    glVertex2f(0, height / 2);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    const std::vector<unsigned char> shown = gl.Read();
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int px, int py) { return rgb[(size_t(py) * width + px) * 3 + c]; };
                double mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4.0;
                EXPECT_NEAR(shown[(size_t(y) * gl.Width + x) * 3 + c], mean, 2.0) << x << "," << y << " channel " << c;
            }
    gl.Close();
}

}  // namespace

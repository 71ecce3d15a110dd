#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifdef QUORVANE_XLIB
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include "display/font.h"
#include "display/textures.h"
#include "game/game.h"
#include "gl/assets_gl_context.h"
#include "model/model.h"
#include "shell/platform.h"

namespace {

namespace fs = std::filesystem;

// The loadings read the game folder's data relative to the working directory.
class Loading : public ::testing::Test {
protected:
    TestGlContext gl;
    fs::path startDir;

    void SetUp() override {
        startDir = fs::current_path();
        fs::current_path(GAME_DIR);
        ASSERT_TRUE(gl.Open(160, 120)) << SDL_GetError();
    }
    void TearDown() override {
        gl.Close();
        fs::current_path(startDir);
    }
};

TEST_F(Loading, ReloadingMakesFiveNewTexturesTheModelAndTheFontAndGoesBackToTheTitle) {
    ASSERT_TRUE(fs::exists("Data/Loading.bmp")) << "no game data in " << GAME_DIR;
    ModelFaceCount = 0;
    Game.GameState = Playing;
    Game.MenuBrightness = 3;
    Game.Match.Points[BlueSide] = 1;
    EXPECT_TRUE(ReloadResources());
    std::set<uint32_t> names(TextureSlots, TextureSlots + 5);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names.count(0), 0u);
    for (uint32_t name : TextureSlots) EXPECT_TRUE(glIsTexture(name));
    EXPECT_GT(ModelFaceCount, 0);
    EXPECT_GT(GlyphAdvance('A'), 0.5f);
    EXPECT_EQ(Game.GameState, TitleFade);
    EXPECT_EQ(Game.MenuBrightness, 255);
    EXPECT_EQ(Game.Match.Points[BlueSide], 1);  // the game's values survive

    // The shared render state; blending stays off until a drawing needs it.
    GLint shade = 0, source = 0, destination = 0, lineHint = 0, perspectiveHint = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_LINE_SMOOTH_HINT, &lineHint);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &perspectiveHint);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(shade, GL_SMOOTH);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(lineHint, GL_NICEST);
    EXPECT_EQ(perspectiveHint, GL_NICEST);
}

TEST_F(Loading, FirstStartSetsTheStartValuesAndWritesNoDemo) {
    ASSERT_TRUE(fs::exists("Data/Loading.bmp")) << "no game data in " << GAME_DIR;
    std::remove("New.Demo");
    Game.RecordDemo = false;
    EXPECT_TRUE(LoadResources());
    EXPECT_EQ(Game.CameraPitch, 20.0f);
    EXPECT_EQ(Game.CameraYaw, 45.0f);
    EXPECT_EQ(Game.Match.IntroClock, 0.0f);
    EXPECT_EQ(Game.PulseLevel, 100);
    EXPECT_EQ(Game.MenuBrightness, 255);
    EXPECT_FALSE(fs::exists("New.Demo"));
}

// A 4 by 4 24-bit BMP whose upper half is red and lower half blue.
void WriteRedOverBlueBmp(const fs::path& path) {
    std::vector<uint8_t> file(54 + 4 * 4 * 3);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    file[26] = 1;
    file[28] = 24;
    for (int row = 0; row < 4; ++row) {  // bottom row first, pixels as blue, green, red
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &file[54 + (row * 4 + x) * 3];
            p[0] = row < 2 ? 255 : 0;
            p[2] = row < 2 ? 0 : 255;
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

#ifdef QUORVANE_XLIB
// What the window shows on the X server, as RGB rows from the top: only a presented frame is there.
std::vector<std::array<int, 3>> ShownPixels(SDL_Window* window, int width, int height) {
    std::vector<std::array<int, 3>> pixels;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return pixels;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return mask ? static_cast<int>(((pixel >> shift) & mask) * 255 / mask) : 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            pixels.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                              channel(pixel, image->blue_mask)});
        }
    XDestroyImage(image);
    return pixels;
}
#endif

// The loading frame is read back from the screen, so it needs a shown window of its own.
class LoadingFrame : public ::testing::Test {
protected:
    static constexpr int Width = 160, Height = 120;
    fs::path startDir;

    void SetUp() override {
        startDir = fs::current_path();
        ASSERT_TRUE(gltest::OpenWindow(Width, Height)) << SDL_GetError();
    }
    void TearDown() override {
        gltest::CloseWindow();
        fs::current_path(startDir);
    }
};

// The loading frame, shown between the model and the font: the loading picture across the whole
// width from 20% to 80% of the height, upright, black above and below, and presented at once.
TEST_F(LoadingFrame, ShowsThePictureInTheMiddleBandAndPresentsIt) {
#ifndef QUORVANE_XLIB
    GTEST_SKIP() << "reads the window back from an X server";
#else
    const fs::path dir = fs::temp_directory_path() / ("qv_loading_frame_" + std::to_string(getpid()));
    fs::create_directories(dir / "Data");
    for (const char* name : {"EnergyBarrier.bmp", "EnergyRipple.bmp", "MENUTital.bmp", "beam.bmp", "Vehical.model"})
        fs::copy_file(fs::path(GAME_DIR) / "Data" / name, dir / "Data" / name, fs::copy_options::overwrite_existing);
    WriteRedOverBlueBmp(dir / "Data" / "Loading.bmp");
    fs::current_path(dir);

    // The window shows magenta before: what it shows afterwards the loading drew and presented.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(gltest::Window());
    glClearColor(0, 0, 0, 0);
    ASSERT_EQ(ShownPixels(gltest::Window(), Width, Height).at(0), (std::array<int, 3>{255, 0, 255}));
    ASSERT_TRUE(ReloadResources());
    const std::vector<std::array<int, 3>> pixels = ShownPixels(gltest::Window(), Width, Height);
    fs::current_path(startDir);
    fs::remove_all(dir);
    ASSERT_EQ(pixels.size(), size_t(Width) * Height);

    // Rows from the top: the band runs from 24 to 95 of 120.
    auto at = [&](int x, int yFromTop) { return pixels[size_t(yFromTop) * Width + x]; };
    auto shown = [&](int x, int y) {
        auto p = at(x, y);
        return testing::Message() << "(" << x << "," << y << ") shows " << p[0] << " " << p[1] << " " << p[2];
    };
    const int top = Height / 5, bottom = Height * 4 / 5;
    const std::array<int, 3> black = {0, 0, 0};
    for (int x : {0, Width / 2, Width - 1}) {
        for (int y = 0; y < top - 1; ++y) EXPECT_EQ(at(x, y), black) << shown(x, y);
        for (int y = bottom + 1; y < Height; ++y) EXPECT_EQ(at(x, y), black) << shown(x, y);
        // The picture's upper half red, its lower half blue: upright. Its texels are 18 rows high
        // here; near the band's edges the filter blends in the opposite edge of the picture.
        for (int y = top + 12; y < top + 26; ++y) {
            auto p = at(x, y);
            EXPECT_TRUE(p[0] > 200 && p[1] == 0 && p[2] < 60) << shown(x, y);
        }
        for (int y = bottom - 26; y < bottom - 12; ++y) {
            auto p = at(x, y);
            EXPECT_TRUE(p[2] > 200 && p[1] == 0 && p[0] < 60) << shown(x, y);
        }
    }
#endif
}

int PrintBox(const char* text, const char* caption, unsigned) {
    std::fprintf(stderr, "[%s|%s]", caption, text);
    return IDOK;
}

TEST_F(Loading, AMissingTextureEndsTheGameAtThatTextureWithStatusOne) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const fs::path empty = fs::temp_directory_path() / ("qv_no_data_" + std::to_string(getpid()));
    const fs::path noBeam = fs::temp_directory_path() / ("qv_no_beam_" + std::to_string(getpid()));
    fs::create_directories(empty);
    fs::create_directories(noBeam / "Data");
    for (const char* name : {"Loading.bmp", "EnergyBarrier.bmp", "EnergyRipple.bmp", "MENUTital.bmp", "Vehical.model"})
        fs::copy_file(fs::path(GAME_DIR) / "Data" / name, noBeam / "Data" / name, fs::copy_options::overwrite_existing);
    MessageBoxFunction before = ShowMessageBox;
    ShowMessageBox = PrintBox;
    fs::current_path(empty);
    EXPECT_EXIT(ReloadResources(), ::testing::ExitedWithCode(1), "\\[Error\\|Failed to open DIB file Data/Loading.bmp.\n\\]");
    // The textures load in slot order: without the last, the first four were made before the end.
    fs::current_path(noBeam);
    EXPECT_EXIT(ReloadResources(), ::testing::ExitedWithCode(1), "\\[Error\\|Failed to open DIB file Data/beam.bmp.\n\\]");
    ShowMessageBox = before;
    fs::remove_all(empty);
    fs::remove_all(noBeam);
}

}  // namespace

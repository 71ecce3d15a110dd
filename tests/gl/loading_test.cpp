#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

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
    Game.PlayerPoints = 1;
    EXPECT_TRUE(ReloadResources());
    std::set<uint32_t> names(TextureSlots, TextureSlots + 5);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names.count(0), 0u);
    for (uint32_t name : TextureSlots) EXPECT_TRUE(glIsTexture(name));
    EXPECT_GT(ModelFaceCount, 0);
    EXPECT_GT(GlyphAdvance('A'), 0.5f);
    EXPECT_EQ(Game.GameState, TitleFade);
    EXPECT_EQ(Game.MenuBrightness, 255);
    EXPECT_EQ(Game.PlayerPoints, 1);  // the game's values survive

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
    EXPECT_EQ(Game.IntroClock, 0.0f);
    EXPECT_EQ(Game.PulseLevel, 100);
    EXPECT_EQ(Game.MenuBrightness, 255);
    EXPECT_FALSE(fs::exists("New.Demo"));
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

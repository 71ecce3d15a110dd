// The textures' files read ahead, while the window is made: the loading takes what was read, and a
// missing file still ends the game at that file, in slot order, after the files before it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "display/textures.h"
#include "gl/assets_gl_context.h"
#include "shell/platform.h"

namespace {

namespace fs = std::filesystem;

// Replaces the real message box: the text goes to stderr, where the exit checks match it, and IDOK
// comes back at once so no test waits for a click.
int PrintBox(const char* text, const char* caption, unsigned) {
    std::fprintf(stderr, "[%s|%s]", caption, text);
    return IDOK;
}

// Each test works in a scratch folder with its own copies of the data, so it may delete or rename
// them. The process id in the folder's name matters for the threadsafe exit checks: their child
// process runs SetUp again and gets a folder of its own.
class LoadingAhead : public ::testing::Test {
protected:
    TestGlContext gl;
    fs::path startDir, dir;
    MessageBoxFunction before = nullptr;

    void SetUp() override {
        startDir = fs::current_path();
        dir = fs::temp_directory_path() / ("qv_loading_ahead_" + std::to_string(getpid()));
        fs::create_directories(dir / "Data");
        for (const char* name : {"Loading.bmp", "EnergyBarrier.bmp", "EnergyRipple.bmp", "MENUTital.bmp", "beam.bmp",
                                 "Vehical.model"})
            fs::copy_file(fs::path(GAME_DIR) / "Data" / name, dir / "Data" / name, fs::copy_options::overwrite_existing);
        fs::current_path(dir);
        // The box function is a global shared with the other tests, so TearDown puts this one
        // back.
        before = ShowMessageBox;
        ShowMessageBox = PrintBox;
        ASSERT_TRUE(gl.Open(160, 120)) << SDL_GetError();
    }
    void TearDown() override {
        gl.Close();
        ShowMessageBox = before;
        fs::current_path(startDir);
        fs::remove_all(dir);
    }
};

TEST_F(LoadingAhead, TheLoadingTakesThePicturesReadAheadAndReadsAgainNextTime) {
    ReadLoadingTexturesAhead();
    ASSERT_TRUE(ReloadResources());
    // The set drops duplicates, so a size of five means five different names; 0 is no texture's
    // name.
    std::set<uint32_t> first(TextureSlots, TextureSlots + 5);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first.count(0), 0u);
    // The size queries below read whichever texture is bound.
    glBindTexture(GL_TEXTURE_2D, TextureSlots[LoadingTexture]);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 512);

    // Everything read ahead was taken: the next loading reads the files afresh, and finds one gone.
    fs::remove(dir / "Data" / "MENUTital.bmp");
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(ReloadResources(), ::testing::ExitedWithCode(1), "Failed to open DIB file Data/MENUTital.bmp");
}

TEST_F(LoadingAhead, AMissingFileReadAheadEndsTheGameAtThatFileInItsTurn) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const char* name : {"Loading.bmp", "EnergyRipple.bmp", "beam.bmp"}) {
        SCOPED_TRACE(name);
        fs::rename(dir / "Data" / name, dir / "Data" / "away.bmp");
        // The pattern allows no "[" before "[Error|", so the missing file's message must be the
        // first box printed.
        EXPECT_EXIT(
            {
                ReadLoadingTexturesAhead();
                ReloadResources();
            },
            ::testing::ExitedWithCode(1), std::string("^[^[]*\\[Error\\|Failed to open DIB file Data/") + name);
        // Put back so that the next round lacks one file only.
        fs::rename(dir / "Data" / "away.bmp", dir / "Data" / name);
    }
}

}  // namespace

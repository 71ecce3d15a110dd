// The layer learns that a pad is connected from the input state it is handed: during the first
// countdown it then names the pad's controls above the mouse's, and without one it does not.
#include <gtest/gtest.h>

#include "gl/scene_fixture.h"
#include "render/hud.h"
#include "shell/input.h"

namespace {

class HudPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gltest::OpenWindow(640, 480)) << SDL_GetError();
        SetSharedRenderState();
        gltest::ResetSceneRecords();
        Settings.ScreenWidth = 640;
        Settings.ScreenHeight = 480;
        Input = InputState();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        gltest::CloseWindow();
        Input = InputState();
    }

    // The highest row, from the top, of the lines the layer adds at the bottom of the countdown.
    static int TopOfTheBottomLines(bool padConnected) {
        Input.PadConnected = padConnected;
        Game.GameState = Playing;
        Game.Match.IntroClock = 120;
        Game.PulseLevel = 0;  // nothing of the arena so near the bottom
        Settings.Hints = false;
        EXPECT_TRUE(DrawScene());
        const gltest::Frame bare = gltest::ReadBackBuffer();
        Settings.Hints = true;
        Game.Match.IntroClock = 120;
        EXPECT_TRUE(DrawScene());
        const gltest::Frame hinted = gltest::ReadBackBuffer();
        const int band = static_cast<int>(HudTextSize(480) * 6);
        for (int y = 480 - band; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const gltest::Rgb a = bare.At(x, y), b = hinted.At(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) return y;
            }
        return 480;
    }
};

TEST_F(HudPadTest, ThePadsControlsShowOnlyWhileAPadIsConnected) {
    const int withoutPad = TopOfTheBottomLines(false);
    const int withPad = TopOfTheBottomLines(true);
    ASSERT_LT(withoutPad, 480) << "no how-to-play lines";
    // One line more above the others: about a line's height higher.
    EXPECT_LT(withPad, withoutPad - HudTextSize(480) * 0.8f);
    EXPECT_EQ(TopOfTheBottomLines(false), withoutPad);
}

}  // namespace

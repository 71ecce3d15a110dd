// The game window under a real X display: client size, display-mode refusal and its questions
// (scripted here; the page that asks them has tests of its own), the first start without settings,
// closing twice, the latched colour bits and the projection.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "display/textures.h"
#include "display/window.h"
#include "display/window_sdl.h"
#include "game/game.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

struct ShownBox {
    std::string Text, Caption;
    unsigned Flags;
    bool operator==(const ShownBox& other) const {
        return Text == other.Text && Caption == other.Caption && Flags == other.Flags;
    }
};
std::vector<ShownBox> Boxes;
std::deque<int> Answers;  // IDOK when none is left

int ScriptedBox(const char* text, const char* caption, unsigned flags) {
    Boxes.push_back({text, caption, flags});
    if (Answers.empty()) return IDOK;
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

// A scripted display: the X server's own desktop and usable area, with the modes a test gives.
DisplayFacts Scripted;
DisplayFacts ScriptedDisplay() { return Scripted; }

void ScriptModes(std::vector<ScreenSize> modes) {
    Scripted = SdlQueryDisplay();
    Scripted.Modes = std::move(modes);
}

ScreenSize Drawable() {
    ScreenSize size;
    SDL_GL_GetDrawableSize(GameWindow.Window, &size.Width, &size.Height);
    return size;
}

GLint ViewportWidth() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[2];
}

const ShownBox LowestQuestion = {
    "This Display mode is not supported would you like to set the mode to the lowest setting?", "Quorvane",
    MB_YESNO | MB_ICONEXCLAMATION};

class GameWindowTest : public ::testing::Test {
protected:
    MessageBoxFunction SavedBox = nullptr, SavedQuestion = nullptr;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        SavedBox = ShowMessageBox;
        ShowMessageBox = ScriptedBox;
        SavedQuestion = DisplayQuestion;
        DisplayQuestion = ScriptedBox;
        LowestTakenFor.clear();
        NoSettingsFile = false;
        Boxes.clear();
        Answers.clear();
        Settings = GameSettings();
        QueryDisplay = SdlQueryDisplay;
    }
    void TearDown() override {
        CloseGameWindow();
        ShowMessageBox = SavedBox;
        DisplayQuestion = SavedQuestion;
        LowestTakenFor.clear();
        NoSettingsFile = false;
        QueryDisplay = SdlQueryDisplay;
        SDL_ShowCursor(SDL_ENABLE);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    static void ExpectNothingHeld() {
        EXPECT_EQ(GameWindow.Window, nullptr);
        EXPECT_EQ(GameWindow.RenderingContext, nullptr);
        EXPECT_FALSE(GameWindow.DeviceContext);
        EXPECT_FALSE(GameWindow.ClassRegistered);
        EXPECT_FALSE(GameWindow.Instance);
    }
};

TEST_F(GameWindowTest, WindowedHasExactlyThatClientAreaAtTheTopLeft) {
    ASSERT_TRUE(OpenGameWindow("Quorvane", 640, 480, 16, false));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(ResourcesLoaded);
    EXPECT_FALSE(Settings.FullScreen);
    ASSERT_NE(GameWindow.Window, nullptr);
    EXPECT_NE(GameWindow.RenderingContext, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(GameWindow.Window), "Quorvane");

    int width = 0, height = 0, x = -1, y = -1;
    SDL_GL_GetDrawableSize(GameWindow.Window, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    SDL_GetWindowPosition(GameWindow.Window, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(SDL_GetWindowFlags(GameWindow.Window) & SDL_WINDOW_FULLSCREEN, 0u);

    int doubleBuffer = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    EXPECT_EQ(doubleBuffer, 1);
    EXPECT_GE(depth, 16);

    // The cursor is hidden in windowed mode too, and only a full-screen closing shows it again.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    CloseGameWindow();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ExpectNothingHeld();
}

TEST_F(GameWindowTest, ClosingTwiceReleasesNothingTwice) {
    CloseGameWindow();  // nothing held at all
    EXPECT_TRUE(Boxes.empty());

    ASSERT_TRUE(OpenGameWindow("Quorvane", 320, 200, 16, false));
    CloseGameWindow();
    ExpectNothingHeld();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    CloseGameWindow();
    ExpectNothingHeld();
    EXPECT_TRUE(Boxes.empty());

    // Size messages that arrive with no context have no effect.
    ResizeView(100, 0);
}

TEST_F(GameWindowTest, RefusedModeAnsweredNoKeepsTheWindowWithoutContext) {
    ScriptModes({{320, 240}});
    QueryDisplay = ScriptedDisplay;
    Answers = {IDNO};
    const int latched = PixelFormatColourBits;
    const bool loaded = ResourcesLoaded;

    EXPECT_FALSE(OpenGameWindow("Quorvane", 1024, 768, 32, true));
    const std::vector<ShownBox> expected = {
        LowestQuestion, {"Reported Error : Display mode not supported.", "ERROR", MB_OK | MB_ICONSTOP}};
    EXPECT_EQ(Boxes, expected);
    EXPECT_TRUE(Settings.FullScreen);
    EXPECT_NE(GameWindow.Window, nullptr);
    EXPECT_EQ(GameWindow.RenderingContext, nullptr);
    EXPECT_EQ(PixelFormatColourBits, latched);  // the display-mode step was never passed
    EXPECT_EQ(ResourcesLoaded, loaded);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    Boxes.clear();
    CloseGameWindow();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    ExpectNothingHeld();
    EXPECT_TRUE(Boxes.empty());
}

// After the fall-back, the window and the view are what the display shows (here the X server's
// one mode, which it gives for any asked), not the refused size.
TEST_F(GameWindowTest, RefusedModeAnsweredYesTakesTheLowestMode) {
    ScriptModes({{320, 240}});
    QueryDisplay = ScriptedDisplay;
    Answers = {IDYES};
    Settings.ScreenWidth = 1024;
    Settings.ScreenHeight = 768;
    Settings.ColourDepth = 32;
    const int latched = PixelFormatColourBits;

    ASSERT_TRUE(OpenGameWindow("Quorvane", 1024, 768, 32, true));
    EXPECT_EQ(Boxes, std::vector<ShownBox>{LowestQuestion});
    EXPECT_EQ(ShownDisplay.Step, DisplayStep::ChangeMode);
    EXPECT_EQ(ShownDisplay.Width, 320);
    EXPECT_EQ(SDL_GetWindowFlags(GameWindow.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN);
    EXPECT_NE(GameWindow.RenderingContext, nullptr);
    EXPECT_EQ(PixelFormatColourBits, latched != 0 ? latched : 16);
    EXPECT_EQ(ViewWidth, Drawable().Width);
    EXPECT_EQ(ViewHeight, Drawable().Height);
    // The settings keep the refused values.
    EXPECT_EQ(Settings.ScreenWidth, 1024);
    EXPECT_EQ(Settings.ColourDepth, 32);

    CloseGameWindow();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    ExpectNothingHeld();
}

// Where the display refuses the lowest mode too, Yes still ends in a picture: full-screen on the
// desktop as it is, the view the desktop's size.
TEST_F(GameWindowTest, LowestModeRefusedTooShowsTheDesktopAsItIs) {
    ScriptModes({});
    QueryDisplay = ScriptedDisplay;
    Answers = {IDYES};
    ASSERT_TRUE(OpenGameWindow("Quorvane", 800, 600, 16, true));
    EXPECT_EQ(Boxes, std::vector<ShownBox>{LowestQuestion});
    EXPECT_EQ(ShownDisplay.Step, DisplayStep::DesktopFullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(GameWindow.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_NE(GameWindow.RenderingContext, nullptr);
    EXPECT_EQ(Drawable().Width, Scripted.Desktop.Width);
    EXPECT_EQ(Drawable().Height, Scripted.Desktop.Height);
    EXPECT_EQ(ViewWidth, Scripted.Desktop.Width);
    EXPECT_EQ(ViewHeight, Scripted.Desktop.Height);
    EXPECT_EQ(ViewportWidth(), Scripted.Desktop.Width);
}

// Full-screen at the desktop's own size changes no mode and asks nothing.
TEST_F(GameWindowTest, FullScreenAtTheDesktopSizeChangesNoMode) {
    const DisplayFacts facts = SdlQueryDisplay();
    ASSERT_TRUE(OpenGameWindow("Quorvane", facts.Desktop.Width, facts.Desktop.Height, 32, true));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(ShownDisplay.Step, DisplayStep::DesktopFullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(GameWindow.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    int x = -1, y = -1;
    SDL_GetWindowPosition(GameWindow.Window, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(ViewWidth, facts.Desktop.Width);
    EXPECT_EQ(ViewHeight, facts.Desktop.Height);
}

// A window larger than the screen is the largest of its proportions that fits.
TEST_F(GameWindowTest, AWindowLargerThanTheScreenFitsItKeepingItsProportions) {
    const DisplayFacts facts = SdlQueryDisplay();
    const int width = facts.Usable.Width * 2, height = facts.Usable.Width * 9 / 8;  // 16:9
    ASSERT_TRUE(OpenGameWindow("Quorvane", width, height, 16, false));
    const ScreenSize drawable = Drawable();
    EXPECT_EQ(drawable.Width, facts.Usable.Width);
    EXPECT_NEAR(static_cast<double>(drawable.Width) / drawable.Height, 16.0 / 9.0, 0.01);
    EXPECT_LE(drawable.Height, facts.Usable.Height);
    EXPECT_EQ(ViewWidth, drawable.Width);
    EXPECT_EQ(ViewHeight, drawable.Height);
}

TEST_F(GameWindowTest, ColourBitsStayThoseOfTheFirstOpening) {
    const int latched = PixelFormatColourBits;
    ASSERT_TRUE(OpenGameWindow("Quorvane", 320, 200, 24, false));
    const int first = latched != 0 ? latched : 24;
    EXPECT_EQ(PixelFormatColourBits, first);
    CloseGameWindow();
    ASSERT_TRUE(OpenGameWindow("Quorvane", 320, 200, 16, false));
    EXPECT_EQ(PixelFormatColourBits, first);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(GameWindowTest, TheDisplayQueryGivesTheDesktopAndItsModes) {
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const DisplayFacts facts = SdlQueryDisplay();
    EXPECT_EQ(facts.Desktop.Width, desktop.w);
    EXPECT_EQ(facts.Desktop.Height, desktop.h);
    EXPECT_GT(facts.Usable.Width, 0);
    EXPECT_LE(facts.Usable.Width, desktop.w);
    bool desktopOffered = false;
    for (const ScreenSize& mode : facts.Modes) desktopOffered = desktopOffered || (mode.Width == desktop.w && mode.Height == desktop.h);
    EXPECT_TRUE(desktopOffered);
    int width = 0, height = 0;
    ASSERT_TRUE(DesktopSize(width, height));
    EXPECT_EQ(width, desktop.w);
    EXPECT_EQ(height, desktop.h);
}

// ResizeView only needs a current context; a bare one keeps this test free of the game's data.
TEST_F(GameWindowTest, ProjectionForASizeAndForHeightZero) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("projection", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();

    const double focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const double near = 0.1f, far = 10000.0;
    struct Case {
        int Width, Height;
        int ViewportHeight;
        double Aspect;
    };
    for (const Case& c : {Case{800, 600, 600, 800.0 / 600.0}, Case{640, 0, 1, 640.0}, Case{333, 777, 777, 333.0 / 777.0}}) {
        glMatrixMode(GL_TEXTURE);  // ResizeView must leave the model-view matrix selected
        ResizeView(c.Width, c.Height);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.Width);
        EXPECT_EQ(viewport[3], c.ViewportHeight);

        GLdouble projection[16], modelView[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        EXPECT_NEAR(projection[0], focal / c.Aspect, 1e-5 * focal / c.Aspect) << c.Width << "x" << c.Height;
        EXPECT_NEAR(projection[5], focal, 1e-5);
        EXPECT_NEAR(projection[10], (far + near) / (near - far), 1e-6);
        EXPECT_NEAR(projection[14], 2 * far * near / (near - far), 1e-6);
        EXPECT_EQ(projection[11], -1.0);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], i % 5 == 0 ? 1.0 : 0.0);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

// Alt+Enter's switch: the same window and context (no texture made again), the game record as it
// was, the view following what is shown; back again, the window of the settings' size.
TEST_F(GameWindowTest, SwitchingFullScreenKeepsTheContextAndTheGame) {
    const DisplayFacts facts = SdlQueryDisplay();
    Settings.ScreenWidth = facts.Desktop.Width;
    Settings.ScreenHeight = facts.Desktop.Height;
    ASSERT_TRUE(OpenGameWindow("Quorvane", 640, 480, 16, false));
    Settings.ScreenWidth = 640;
    Settings.ScreenHeight = 480;
    Game.GameState = LeavingPlay;
    Game.FadeLevel = 37;
    Game.Match.RoundNumber = 2;
    Game.Match.Points[BlueSide] = 1;
    const GameRecord before = Game;
    const uint32_t texture = TextureSlots[LoadingTexture];
    void* const context = GameWindow.RenderingContext;
    SDL_Window* const window = GameWindow.Window;

    // 640 x 480 is no mode of the X server's: the question, answered Yes, then the desktop as it is.
    Answers = {IDYES};
    ASSERT_TRUE(ToggleFullScreen());
    EXPECT_EQ(Boxes, std::vector<ShownBox>{LowestQuestion});
    EXPECT_TRUE(Settings.FullScreen);
    EXPECT_EQ(ShownDisplay.Step, DisplayStep::DesktopFullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(ViewWidth, facts.Desktop.Width);
    EXPECT_EQ(ViewportWidth(), facts.Desktop.Width);

    ASSERT_TRUE(ToggleFullScreen());
    EXPECT_FALSE(Settings.FullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(Drawable().Width, 640);
    EXPECT_EQ(Drawable().Height, 480);
    EXPECT_EQ(ViewWidth, 640);
    EXPECT_EQ(ViewHeight, 480);

    // Once answered Yes, the same size goes full-screen again without the question.
    ASSERT_TRUE(ToggleFullScreen());
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(ShownDisplay.Step, DisplayStep::DesktopFullScreen);
    ASSERT_TRUE(ToggleFullScreen());

    // Another size the display lacks is asked about; answered No, the window stays as it was.
    Settings.ScreenWidth = 800;
    Settings.ScreenHeight = 600;
    Boxes.clear();
    Answers = {IDNO};
    EXPECT_FALSE(ToggleFullScreen());
    EXPECT_FALSE(Settings.FullScreen);
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(Drawable().Width, 640);

    EXPECT_EQ(GameWindow.Window, window);
    EXPECT_EQ(GameWindow.RenderingContext, context);
    EXPECT_EQ(TextureSlots[LoadingTexture], texture);
    EXPECT_EQ(Game.GameState, before.GameState);
    EXPECT_EQ(Game.FadeLevel, before.FadeLevel);
    EXPECT_EQ(Game.Match.RoundNumber, before.Match.RoundNumber);
    EXPECT_EQ(Game.Match.Points[BlueSide], before.Match.Points[BlueSide]);

    // A No is no lasting answer: the size is asked about again.
    Boxes.clear();
    Answers = {IDYES};
    EXPECT_TRUE(ToggleFullScreen());
    EXPECT_EQ(Boxes, std::vector<ShownBox>{LowestQuestion});
}

// A first start without any settings file, at a size the display lacks, shows the desktop as it is
// without asking: nobody has chosen that size. With a settings file, or at a later opening of the
// same run (the options chose the size), the question comes as ever.
TEST_F(GameWindowTest, AFirstStartWithoutSettingsTakesTheDesktopWithoutAsking) {
    struct Case {
        const char* Name;
        bool NoFile;
        bool FirstOpening;
        bool Asked;
    };
    const Case cases[] = {
        {"first start, no settings file", true, true, false},
        {"first start, a settings file", false, true, true},
        {"a later opening, no settings file yet", true, false, true},
    };
    ScriptModes({});
    QueryDisplay = ScriptedDisplay;
    const int latched = PixelFormatColourBits;
    for (const Case& c : cases) {
        Boxes.clear();
        Answers = {IDYES};
        LowestTakenFor.clear();
        NoSettingsFile = c.NoFile;
        PixelFormatColourBits = c.FirstOpening ? 0 : (latched != 0 ? latched : 16);
        ASSERT_TRUE(OpenGameWindow("Quorvane", 640, 480, 16, true)) << c.Name;
        EXPECT_EQ(Boxes.empty(), !c.Asked) << c.Name;
        EXPECT_EQ(ShownDisplay.Step, DisplayStep::DesktopFullScreen) << c.Name;
        EXPECT_EQ(Drawable().Width, Scripted.Desktop.Width) << c.Name;
        EXPECT_EQ(Drawable().Height, Scripted.Desktop.Height) << c.Name;
        CloseGameWindow();
    }
    PixelFormatColourBits = latched != 0 ? latched : PixelFormatColourBits;
}

}  // namespace

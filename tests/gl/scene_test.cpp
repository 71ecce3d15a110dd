// Each screen of DrawScene read back from a real 640 by 480 back buffer, and the pure rules of the
// round screen's numbers and the countdown.
#include <cmath>
#include <cstring>
#include <string>

#include "display/font.h"
#include "display/textures.h"
#include "game/game.h"
#include "gl/gl_fixture.h"
#include "gl/scene_fixture.h"
#include "render/hud.h"
#include "model/model.h"
#include "render/render.h"
#include "shell/settings.h"

namespace {

using gltest::Frame;
using gltest::Rgb;

constexpr int W = 640, H = 480;

bool Lit(Rgb p) { return p.r > 24 || p.g > 24 || p.b > 24; }
bool Dark(Rgb p) { return p.r < 8 && p.g < 8 && p.b < 8; }
bool Greenish(Rgb p) { return p.g > 40 && p.g > 2 * p.r && p.g > 2 * p.b; }
bool Reddish(Rgb p) { return p.r > 40 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool Bluish(Rgb p) { return p.b > 40 && p.b > 2 * p.r && p.b > 2 * p.g; }

// The screen row, from the top, of a text-grid height (0 at the bottom, 20 at the top).
int Row(float gridY) { return static_cast<int>((20 - gridY) / 20 * H); }
int Column(float gridX) { return static_cast<int>(gridX / 20 * W); }

// A band of rows that holds a text line whose baseline is at that grid height.
struct Band {
    int Top, Bottom;
};
Band TextBand(float gridY) { return {Row(gridY) - 22, Row(gridY) + 6}; }

// Pixels of a region that are lit in one frame and not in the other.
int Differences(const Frame& a, const Frame& b, Band band, int x0 = 0, int x1 = W) {
    int n = 0;
    for (int y = band.Top; y < band.Bottom; ++y)
        for (int x = x0; x < x1; ++x)
            if (Lit(a.At(x, y)) != Lit(b.At(x, y))) ++n;
    return n;
}

struct Extent {
    int Left = W, Right = -1, Count = 0, MaxGreen = 0;
};
Extent Measure(const Frame& frame, Band band, int x0 = 0, int x1 = W) {
    Extent e;
    for (int y = band.Top; y < band.Bottom; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgb p = frame.At(x, y);
            if (!Lit(p)) continue;
            e.Left = std::min(e.Left, x);
            e.Right = std::max(e.Right, x);
            ++e.Count;
            e.MaxGreen = std::max(e.MaxGreen, p.g);
        }
    }
    return e;
}


class SceneTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        gltest::ResetSceneRecords();
        // The screens as the game's design has them; the hints over them are hud_test.cpp's.
        Settings.Hints = false;
    }

    Frame Render() {
        EXPECT_TRUE(DrawScene());
        return gltest::ReadBackBuffer();
    }

    // A text alone, drawn by a printer at a text-grid point in the page colour, as a reference for
    // what a page shows there.
    Frame TextAlone(float x, float y, void (*printer)(const char*), const char* text) {
        gltest::ClearToTextGrid();
        glTranslatef(x, y, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glColor4ub(0, 255, 0, 255);
        printer(text);
        return gltest::ReadBackBuffer();
    }

    void Play(float clock) {
        Game.GameState = Playing;
        Game.Match.IntroClock = clock;
    }
};

TEST(SceneRules, RoundScreenCountsRiseWithThePageBrightness) {
    struct Case {
        int Count;
        float Brightness;
        int Shown;
    };
    const Case cases[] = {{3, 100, 1}, {3, 255, 3}, {3, 0, 0}, {0, 255, 0}, {2, 128, 1}, {2, 127, 0}, {1, 254, 0}};
    for (const Case& c : cases) EXPECT_EQ(ShownCount(c.Count, c.Brightness), c.Shown) << c.Count << " at " << c.Brightness;
    // At full brightness every count shows exactly.
    for (int n = 0; n <= 1000; ++n) ASSERT_EQ(ShownCount(n, 255), n);
}

TEST(SceneRules, CountdownTextsAndBeepsFollowTheMatchClock) {
    struct Case {
        float Clock;
        const char* Text;  // null: none
        float Z;
        bool Beep;
    };
    const Case cases[] = {
        {0, nullptr, 0, false},   {149, nullptr, 0, false}, {150, nullptr, 0, true},  {151, "1/3", -1, false},
        {199, "1/3", -49, false}, {200, nullptr, 0, true},  {201, "2/3", -1, false},  {249, "2/3", -49, false},
        {250, nullptr, 0, true},  {251, "3/3", -1, false},  {279, "3/3", -29, false}, {280, nullptr, 0, true},
        {281, "GO!", -1, false},  {299, "GO!", -19, false}, {300, nullptr, 0, false}, {301, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Clock);
        float z = 12345;
        const char* text = CountdownText(c.Clock, &z);
        if (c.Text) {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.Text);
            EXPECT_FLOAT_EQ(z, c.Z);
        } else {
            EXPECT_EQ(text, nullptr);
        }
        EXPECT_EQ(CountdownBeeps(c.Clock), c.Beep);
    }
}

TEST_F(SceneTest, TitleFillsTheMiddleBandUprightAndDimsWithTheBrightness) {
    // Bottom texture row red, top row blue: the picture's bottom row belongs at the band's lower edge.
    TextureSlots[LoadingTexture] = gltest::MakeTexture({255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}, 2, 2);
    Game.GameState = TitleFade;
    Frame frame = Render();
    const int top = H / 5, bottom = H * 4 / 5;  // rows 96 and 384
    for (int x : {0, 320, W - 1}) {
        for (int y = 0; y < top - 1; y += 7) EXPECT_TRUE(Dark(frame.At(x, y))) << x << "," << y;
        for (int y = bottom + 1; y < H; y += 7) EXPECT_TRUE(Dark(frame.At(x, y))) << x << "," << y;
        for (int y = top + 1; y < bottom - 1; y += 7) EXPECT_TRUE(Lit(frame.At(x, y))) << x << "," << y;
    }
    Rgb upper = frame.At(320, top + 2), lower = frame.At(320, bottom - 3);
    EXPECT_GT(upper.b, 200);
    EXPECT_LT(upper.r, 50);
    EXPECT_GT(lower.r, 200);
    EXPECT_LT(lower.b, 50);

    TextureSlots[LoadingTexture] = gltest::SolidTexture(255, 255, 255);
    struct Case {
        float Brightness;
        int Level;
    };
    // The title countdown ends at -1: that must not wrap round to a full-white flash.
    const Case cases[] = {{255, 255}, {128, 128}, {3, 3}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        Game.MenuBrightness = c.Brightness;
        Rgb p = Render().At(320, H / 2);
        EXPECT_NEAR(p.r, c.Level, 2) << c.Brightness;
        EXPECT_NEAR(p.g, c.Level, 2) << c.Brightness;
    }
}

TEST_F(SceneTest, MainMenuShowsTheTitleOnTopAndHighlightsTheSelectedItem) {
    const float rows[MainMenuRows] = {12, 10, 8, 6, 4, 2};  // Play, Options, More options, Two players, Network, Exit
    for (int state : {MainMenu, MenuFadeOut}) {
        for (int selected : {0, 1, 2, 3, 4, 5, 6, -1}) {
            SCOPED_TRACE(testing::Message() << "state " << state << " item " << selected);
            Game.GameState = state;
            Game.MenuItem = selected;
            Frame frame = Render();
            // The title picture across the top 30%, black below it down to the first item.
            EXPECT_TRUE(Lit(frame.At(5, 5)));
            EXPECT_TRUE(Lit(frame.At(W - 5, H * 3 / 10 - 3)));
            EXPECT_EQ(frame.Count(0, H * 3 / 10 + 2, W, Row(rows[0]) - 30, Lit), 0);
            for (int item = 0; item < MainMenuRows; ++item) {
                Extent e = Measure(frame, TextBand(rows[item]));
                ASSERT_GT(e.Count, 50) << item;
                EXPECT_NEAR((e.Left + e.Right) / 2.0, W / 2.0, 4) << "centred";
                EXPECT_NEAR(e.MaxGreen, item == selected ? 255 : 127, 3) << item;
            }
        }
    }
}

TEST_F(SceneTest, RoundScreenPutsThePlayerLeftAndTheComputerRightOfTheCentre) {
    Game.GameState = RoundScreen;
    Game.Match.MatchesWon[BlueSide] = 1;
    Game.Match.MatchesWon[RedSide] = 2;
    Game.Match.Points[BlueSide] = 3;
    Game.Match.Points[RedSide] = 0;
    for (int round : {2, 0}) {
        SCOPED_TRACE(round);
        Game.Match.RoundNumber = round;
        Frame frame = Render();
        EXPECT_EQ(frame.CountAll([](Rgb p) { return Lit(p) && !Greenish(p); }), 0) << "green only";
        // "Player" and its numbers end at 9.5, "Computer" and its numbers begin at 10.5.
        for (float row : {17.0f, 16.0f, 15.0f}) {
            Band band = {Row(row) - 20, Row(row) - 2};  // above the lines at 16 and 15
            EXPECT_GT(Measure(frame, band, 0, Column(9.5f)).Count, 10) << row;
            EXPECT_EQ(Measure(frame, band, Column(9.5f) + 2, Column(10.5f) - 1).Count, 0) << row;
            EXPECT_GT(Measure(frame, band, Column(10.5f), W).Count, 10) << row;
            EXPECT_LE(Measure(frame, band, 0, Column(9.5f)).Right, Column(9.5f) + 1);
            EXPECT_GE(Measure(frame, band, Column(10.5f), W).Left, Column(10.5f) - 1);
        }
        // The two lines from 1 to 19.
        for (float row : {16.0f, 15.0f}) {
            Extent line = Measure(frame, {Row(row) - 1, Row(row) + 2}, 0, W);
            EXPECT_NEAR(line.Left, Column(1), 2);
            EXPECT_NEAR(line.Right, Column(19), 2);
        }
        // Each text is exactly what its printer draws alone at its place. The number bands stop
        // short of the lines and of the descender of "Player" above them.
        struct Text {
            float X, Y;
            void (*Printer)(const char*);
            const char* Text;
            Band Rows;
            int X0, X1;
        };
        const Text texts[] = {
            {10, 18, PrintCentred, "ROUND 2", TextBand(18), 0, W},
            {9.5f, 17, PrintRight, "Player", TextBand(17), 0, W / 2},
            {10.5f, 17, PrintLeft, "Computer", TextBand(17), W / 2, W},
            {9.5f, 16, PrintRight, "1", {Row(16) - 18, Row(16) - 1}, 0, W / 2},
            {10.5f, 16, PrintLeft, "2", {Row(16) - 18, Row(16) - 1}, W / 2, W},
            {9.5f, 15, PrintRight, "3", {Row(15) - 18, Row(15) - 1}, 0, W / 2},
            {10.5f, 15, PrintLeft, "0", {Row(15) - 18, Row(15) - 1}, W / 2, W},
            {10, 3, PrintCentred, "(Press any key)", TextBand(3), 0, W},
        };
        for (const Text& t : texts) {
            if (round == 0 && t.Text[0] == 'R') {
                EXPECT_EQ(Measure(frame, t.Rows).Count, 0) << "no ROUND line";
                continue;
            }
            Frame alone = TextAlone(t.X, t.Y, t.Printer, t.Text);
            EXPECT_GT(Measure(alone, t.Rows, t.X0, t.X1).Count, 20) << t.Text;
            EXPECT_EQ(Differences(frame, alone, t.Rows, t.X0, t.X1), 0) << t.Text;
        }
    }
    // While the page brightens the numbers count up: 3 shows as 1 at a brightness of 100.
    Game.MenuBrightness = 100;
    Frame dim = Render();
    EXPECT_NEAR(Measure(dim, TextBand(3)).MaxGreen, 100, 3);
    Band points = {Row(15) - 18, Row(15) - 1};
    EXPECT_EQ(Differences(dim, TextAlone(9.5f, 15, PrintRight, "1"), points, 0, W / 2), 0);
}

// After a two-player round the columns are the two players'.
TEST_F(SceneTest, RoundScreenNamesPlayer1AndPlayer2WhenTwoPlayed) {
    Game.GameState = RoundScreen;
    SetDrivers(Game.Match, DrivenByPlayer, DrivenByPlayer);
    Frame frame = Render();
    struct Text {
        float X;
        void (*Printer)(const char*);
        const char* Text;
        int X0, X1;
    };
    const Text texts[] = {{9.5f, PrintRight, "Player 1", 0, W / 2}, {10.5f, PrintLeft, "Player 2", W / 2, W}};
    for (const Text& t : texts) {
        Frame alone = TextAlone(t.X, 17, t.Printer, t.Text);
        EXPECT_GT(Measure(alone, TextBand(17), t.X0, t.X1).Count, 20) << t.Text;
        EXPECT_EQ(Differences(frame, alone, TextBand(17), t.X0, t.X1), 0) << t.Text;
    }
}

// In a network match the round screen tells this player that the other has pressed, in a line of
// its own above the prompt.
TEST_F(SceneTest, NetworkRoundScreenSaysTheOtherPlayerIsReady) {
    Game.GameState = RoundScreen;
    MatchNames.Network = true;
    MatchNames.OtherReady = true;
    const Frame frame = Render();
    MatchNames = MatchView();
    const struct {
        float Y;
        const char* Text;
    } lines[] = {{4.2f, "The other player is ready"}, {3, "(Press any key)"}};
    for (const auto& line : lines) {
        Frame alone = TextAlone(10, line.Y, PrintCentred, line.Text);
        EXPECT_GT(Measure(alone, TextBand(line.Y)).Count, 20) << line.Text;
        EXPECT_EQ(Differences(frame, alone, TextBand(line.Y)), 0) << line.Text;
    }
}

TEST_F(SceneTest, OptionsPageShowsTheSettingsAsTexts) {
    struct Case {
        int Width, Height, Depth;
        bool FirstPerson, SoundOn;
        const char* Texts[5];
    };
    const Case cases[] = {
        {640, 480, 16, false, true, {"Resolution=640 by 480", "Bits=16", "Third Person", "Sound is (on)", "Back"}},
        {1600, 1200, 32, true, false, {"Resolution=1600 by 1200", "Bits=32", "First Person", "Sound is (off)", "Back"}},
    };
    const float rows[] = {12, 10, 8, 6, 4};
    Game.GameState = OptionsScreen;
    Game.MenuItem = 2;
    for (const Case& c : cases) {
        Settings.ScreenWidth = c.Width;
        Settings.ScreenHeight = c.Height;
        Settings.ColourDepth = c.Depth;
        Settings.FirstPerson = c.FirstPerson;
        Settings.SoundOn = c.SoundOn;
        Frame frame = Render();
        Settings.SoundOn = false;
        for (int item = 0; item < 5; ++item) {
            SCOPED_TRACE(c.Texts[item]);
            Extent e = Measure(frame, TextBand(rows[item]));
            ASSERT_GT(e.Count, 20);
            EXPECT_EQ(Differences(frame, TextAlone(10, rows[item], PrintCentred, c.Texts[item]), TextBand(rows[item])), 0);
            EXPECT_NEAR((e.Left + e.Right) / 2.0, W / 2.0, 4);
            EXPECT_NEAR(e.MaxGreen, item == 2 ? 255 : 127, 3);
        }
    }
}

TEST_F(SceneTest, ArenaGlowsGreenWhileBothAreInsideAndRedWhenOneIsOut) {
    Play(250);
    Game.Match.Vehicles[BlueSide].X = -20;
    Game.Match.Vehicles[RedSide].X = 20;
    Frame inside = Render();
    EXPECT_GT(inside.CountAll(Greenish), 2000);
    EXPECT_EQ(inside.CountAll(Reddish), 0);

    // 49.25 from the centre still touches nothing; 49.5 touches the barrier.
    Game.Match.Vehicles[RedSide].X = 49.25f;
    EXPECT_EQ(Render().CountAll(Reddish), 0);
    Game.Match.Vehicles[RedSide].X = 49.5f;
    Frame out = Render();
    EXPECT_GT(out.CountAll(Reddish), 2000);
    EXPECT_EQ(out.CountAll(Greenish), 0);
}

TEST_F(SceneTest, VehiclesAppearAfterTheCountdown) {
    Game.Match.Vehicles[BlueSide].Heading = 0;
    Game.Match.Vehicles[RedSide].X = 10;  // ahead of the Player
    Game.Match.Vehicles[RedSide].Heading = 180;
    Play(300);
    Frame overview = Render();
    EXPECT_EQ(overview.CountAll(Bluish), 0);
    EXPECT_EQ(overview.CountAll(Reddish), 0);

    Play(301);
    Frame chase = Render();
    EXPECT_GT(chase.CountAll(Bluish), 20) << "the Player's blue outline";
    EXPECT_GT(chase.CountAll(Reddish), 10) << "the Computer's red outline";
}

TEST_F(SceneTest, CamerasLookAlongThePlayersHeading) {
    // Red pixels of the Computer's outline, and their mean column.
    auto computerSeen = [&](float heading, float cx, float cz, double* column) {
        Game.Match.Vehicles[BlueSide].Heading = heading;
        Game.Match.Vehicles[RedSide].X = cx;
        Game.Match.Vehicles[RedSide].Z = cz;
        Frame frame = Render();
        long sum = 0;
        int count = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Reddish(frame.At(x, y))) sum += x, ++count;
        *column = count ? static_cast<double>(sum) / count : -1;
        return count;
    };
    double column = 0;
    for (bool firstPerson : {true, false}) {
        SCOPED_TRACE(firstPerson ? "first person" : "third person");
        Settings.FirstPerson = firstPerson;
        Play(301);
        EXPECT_GT(computerSeen(90, 0, 15, &column), 10);
        EXPECT_NEAR(column, W / 2.0, 40);
        EXPECT_GT(computerSeen(0, 15, 0, &column), 10);
        EXPECT_NEAR(column, W / 2.0, 40);
        EXPECT_EQ(computerSeen(0, 0, 15, &column), 0) << "off to the side";
    }
    // In first person the Player's own body is never drawn; its hover rings are.
    Settings.FirstPerson = true;
    Game.Match.Vehicles[BlueSide].Heading = 0;
    Game.Match.Vehicles[RedSide].X = 30;
    Game.Match.RippleRadius[0] = 100;
    EXPECT_EQ(Render().CountAll(Bluish), 0);
}

TEST_F(SceneTest, DemoStatesSkipTheBuildUpAndShowTheVehicles) {
    Game.Match.Vehicles[RedSide].X = 10;
    for (int state : {DemoPlayback, LeavingDemo, EnteringDemo}) {
        Game.GameState = state;
        Game.Match.IntroClock = 0;
        Frame frame = Render();
        EXPECT_EQ(Game.Match.IntroClock, 301.0f) << state;
        EXPECT_GT(frame.CountAll(Bluish), 10) << state;
        EXPECT_GT(frame.CountAll(Greenish), 2000) << "the full grid " << state;
    }
}

TEST_F(SceneTest, CountdownNumbersShowInFrontOfTheEye) {
    // A pulse of 0 leaves grid and barrier black, so only the countdown text can light pixels.
    Game.PulseLevel = 0;
    struct Case {
        float Clock;
        bool Text;
    };
    const Case cases[] = {{150, false}, {151, true}, {159, true}, {299, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Clock);
        Play(c.Clock);
        Frame frame = Render();
        if (!c.Text) {
            EXPECT_EQ(frame.CountAll(Lit), 0);
            continue;
        }
        Extent e = Measure(frame, {0, H});
        EXPECT_GT(e.Count, 30);
        EXPECT_NEAR((e.Left + e.Right) / 2.0, W / 2.0, 15) << "centred";
        EXPECT_EQ(frame.CountAll([](Rgb p) { return Lit(p) && !Greenish(p); }), 0);
    }
    // Each tick moves the number one unit further away: it shrinks.
    Play(151);
    int near = Render().CountAll(Lit);
    Play(159);
    int far = Render().CountAll(Lit);
    EXPECT_GT(near, 3 * far);

    // With the scene faded out everything is black, the countdown too.
    Game.PulseLevel = 200;
    Game.FadeFactor = 0;
    Play(155);
    EXPECT_EQ(Render().CountAll(Lit), 0);
}

TEST_F(SceneTest, MatrixStacksStayBalancedInEveryState) {
    const int states[] = {TitleFade,   MainMenu,     MenuFadeOut, OptionsScreen, RoundScreen, Playing,
                          LeavingPlay, EnteringPlay, DemoPlayback, LeavingDemo,  EnteringDemo, 7};
    for (bool firstPerson : {false, true}) {
        Settings.FirstPerson = firstPerson;
        for (int state : states) {
            for (float clock : {0.0f, 120.0f, 150.0f, 175.0f, 300.0f, 301.0f}) {
                for (int frame = 0; frame < 5; ++frame) {
                    Game.GameState = state;
                    Game.Match.IntroClock = clock;
                    Game.Match.RoundNumber = frame;
                    ASSERT_TRUE(DrawScene());
                }
                EXPECT_EQ(gltest::StackDepth(GL_MODELVIEW_STACK_DEPTH), 1) << state << " at " << clock;
                EXPECT_EQ(gltest::StackDepth(GL_PROJECTION_STACK_DEPTH), 1) << state << " at " << clock;
                GLint mode = 0;
                glGetIntegerv(GL_MATRIX_MODE, &mode);
                EXPECT_EQ(mode, GL_MODELVIEW) << state;
            }
        }
    }
}

}  // namespace

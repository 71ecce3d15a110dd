// The two-player screen read back from real back buffers at 4:3, 16:9 and 21:9: each half drawn
// from its own vehicle into its own viewport with the divider between them, each half's layer
// (corner texts, the arrow to the other vehicle in that vehicle's colour), and the barrier warming
// in the half of the vehicle that nears it.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "gl/gl_fixture.h"
#include "gl/scene_fixture.h"
#include "render/hud.h"
#include "render/render.h"
#include "shell/input.h"
#include "shell/settings.h"

namespace {

using gltest::Frame;
using gltest::Rgb;

bool Reddish(Rgb p) { return p.r > 40 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool Bluish(Rgb p) { return p.b > 40 && p.b > 2 * p.r && p.b > p.g; }
bool Greenish(Rgb p) { return p.g > 40 && p.g > 2 * p.r && p.g > 2 * p.b; }
bool Warm(Rgb p) { return p.r > 60 && p.g > 60 && p.b < 40; }
bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A view as rows from the top of the frame, for counting.
struct Box {
    int X0, Y0, X1, Y1;
};
Box BoxOf(const ViewRect& view, int height) {
    return {view.X, height - view.Y - view.Height, view.X + view.Width, height - view.Y};
}

class SplitScreenTest : public ::testing::Test {
protected:
    int W = 0, H = 0;

    void Open(int width, int height) {
        gltest::CloseWindow();
        ASSERT_TRUE(gltest::OpenWindow(width, height)) << SDL_GetError();
        SetSharedRenderState();
        W = width;
        H = height;
        gltest::ResetSceneRecords();
        Settings.ScreenWidth = width;
        Settings.ScreenHeight = height;
        SetDrivers(Game.Match, DrivenByPlayer, DrivenByPlayer);
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        gltest::CloseWindow();
    }

    Frame Render(bool hints) {
        Settings.Hints = hints;
        EXPECT_TRUE(DrawScene());
        EXPECT_EQ(gltest::StackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(gltest::StackDepth(GL_PROJECTION_STACK_DEPTH), 1);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], W) << "the whole view given back";
        EXPECT_EQ(viewport[3], H);
        return gltest::ReadBackBuffer();
    }

    int Changed(const Frame& a, const Frame& b, const Box& box, int fromTop, int toTop) const {
        int n = 0;
        for (int y = box.Y0 + fromTop; y < std::min(box.Y1, box.Y0 + toTop); ++y)
            for (int x = box.X0; x < box.X1; ++x)
                if (!Same(a.At(x, y), b.At(x, y))) ++n;
        return n;
    }
};

// The two vehicles back to back, each behind the other's chase camera. Each half shows its own chase
// view, its corner texts at its own top, and an arrow at its bottom in the other vehicle's colour:
// red in player 1's half, blue in player 2's.
TEST_F(SplitScreenTest, EachHalfHasItsViewItsCornerTextsAndItsArrow) {
    const int sizes[][2] = {{640, 480}, {1280, 720}, {1260, 540}};
    for (const auto& size : sizes) {
        Open(size[0], size[1]);
        if (HasFatalFailure()) return;
        SCOPED_TRACE(testing::Message() << W << "x" << H);
        Game.Match.Vehicles[BlueSide] = Vehicle();
        Game.Match.Vehicles[BlueSide].Heading = 0;
        Game.Match.Vehicles[RedSide] = Vehicle();
        Game.Match.Vehicles[RedSide].X = -30;
        Game.Match.Vehicles[RedSide].Heading = 180;
        Game.Match.Points[BlueSide] = 1;
        Game.Match.RoundNumber = 1;
        const Frame bare = Render(false);
        const Frame hinted = Render(true);
        const SplitScreen split = SplitScreenFor(W, H);
        EXPECT_EQ(split.SideBySide, W * 3 > H * 4);

        // The divider: lit green across its whole length, in the gap between the views.
        const Box gap = BoxOf(split.Divider, H);
        const int gapPixels = (gap.X1 - gap.X0) * (gap.Y1 - gap.Y0);
        EXPECT_EQ(bare.Count(gap.X0, gap.Y0, gap.X1, gap.Y1, Greenish), gapPixels);

        for (int player = 0; player < 2; ++player) {
            SCOPED_TRACE(player == 0 ? "player 1's half" : "player 2's half");
            const Box box = BoxOf(split.Views[player], H);
            const int w = box.X1 - box.X0, h = box.Y1 - box.Y0;
            // The arena's floor fills the lower half of each view.
            EXPECT_GT(bare.Count(box.X0, box.Y0 + h / 2, box.X1, box.Y1, Greenish), w * h / 200);
            // The corner texts at the top of the half, at both corners.
            const int band = static_cast<int>(HudTextSize(h) * 2.0f);
            EXPECT_GT(Changed(bare, hinted, {box.X0, box.Y0, box.X0 + w / 3, box.Y1}, 0, band), 20);
            EXPECT_GT(Changed(bare, hinted, {box.X1 - w / 3, box.Y0, box.X1, box.Y1}, 0, band), 20);
            // The other vehicle is out of sight: an arrow in its colour, and none of the wrong one.
            const int red = hinted.Count(box.X0, box.Y0, box.X1, box.Y1, Reddish) -
                            bare.Count(box.X0, box.Y0, box.X1, box.Y1, Reddish);
            const int blue = hinted.Count(box.X0, box.Y0, box.X1, box.Y1, Bluish) -
                             bare.Count(box.X0, box.Y0, box.X1, box.Y1, Bluish);
            const float em = HudTextSize(h);
            if (player == 0) {
                EXPECT_GT(red, em * em * 0.3);
                EXPECT_EQ(blue, 0);
                EXPECT_GT(hinted.Count(box.X0, box.Y1 - static_cast<int>(2 * em), box.X1, box.Y1, Reddish), em * em * 0.3);
            } else {
                EXPECT_GT(blue, em * em * 0.3);
                EXPECT_EQ(red, 0);
                EXPECT_GT(hinted.Count(box.X0, box.Y1 - static_cast<int>(2 * em), box.X1, box.Y1, Bluish), em * em * 0.3);
            }
        }
    }
}

// The texts of each stacked half at 640 x 480 and 1024 x 768, with and without pads: capitals at
// least 14 pixels high ("ROUND 1"), every line of the countdown as tall (broken into more lines
// rather than made smaller), and no two lines running into each other.
TEST_F(SplitScreenTest, StackedHalvesLetterTheirTextsLargeEnoughAndApart) {
    const int sizes[][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes) {
        Open(size[0], size[1]);
        if (HasFatalFailure()) return;
        Settings.Hints = true;
        Game.Match.IntroClock = 0;
        Game.FadeFactor = 1;
        Game.Match.RoundNumber = 0;
        const SplitScreen split = SplitScreenFor(W, H);
        ASSERT_FALSE(split.SideBySide);
        for (int pads : {0, 2}) {
            Input.Commands = CommandState();
            for (int pad = 0; pad < pads; ++pad) PadAttached(pad + 1, std::to_string(pad));
            for (int player = 0; player < 2; ++player) {
                SCOPED_TRACE(testing::Message() << W << "x" << H << ", player " << player + 1 << ", pads " << pads);
                const ViewRect& rect = split.Views[player];
                glViewport(rect.X, rect.Y, rect.Width, rect.Height);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                DrawPlayerLayer(player, pads);
                glViewport(0, 0, W, H);
                const Frame frame = gltest::ReadBackBuffer();
                const Box box = BoxOf(rect, H);
                // The runs of rows with lettering, top to bottom, over the left third or the width.
                auto runs = [&](int x1) {
                    std::vector<std::pair<int, int>> found;
                    for (int y = box.Y0; y < box.Y1; ++y) {
                        bool lit = false;
                        for (int x = box.X0; x < x1 && !lit; ++x) lit = frame.At(x, y).g > 100;
                        if (!lit) continue;
                        if (!found.empty() && found.back().second == y) found.back().second = y + 1;
                        else found.push_back({y, y + 1});
                    }
                    return found;
                };
                const float em = HalfTextSize(rect.Height);
                const auto corner = runs(box.X0 + (box.X1 - box.X0) / 3);
                ASSERT_FALSE(corner.empty());
                EXPECT_GE(corner[0].second - corner[0].first, 14) << "\"ROUND 1\" is that many rows high";
                const auto lines = runs(box.X1);
                ASSERT_GE(lines.size(), 2u) << "the corner texts, then the countdown's lines";
                for (size_t i = 1; i < lines.size(); ++i) {
                    const int height = lines[i].second - lines[i].first;
                    EXPECT_GE(height, 14) << "line " << i;
                    EXPECT_LT(height, em * 1.3f) << "line " << i << " runs into another";
                }
            }
        }
        Input.Commands = CommandState();
    }
}

// Each player's view comes from their own vehicle with their own camera: player 2 in first person
// (CAMERA2) sees player 1's vehicle ahead and no body of its own; player 1 in the chase view sees
// its own blue vehicle.
TEST_F(SplitScreenTest, EachHalfLooksFromItsOwnVehicleWithItsOwnCamera) {
    Open(1280, 720);
    if (HasFatalFailure()) return;
    Settings.FirstPerson = false;
    Settings.FirstPerson2 = true;
    Game.Match.Vehicles[BlueSide] = Vehicle();
    Game.Match.Vehicles[BlueSide].X = 10;
    Game.Match.Vehicles[BlueSide].Heading = 90;   // facing +z: player 2 out of its sight
    Game.Match.Vehicles[RedSide] = Vehicle();
    Game.Match.Vehicles[RedSide].X = -10;
    Game.Match.Vehicles[RedSide].Heading = 0;  // facing player 1
    const Frame frame = Render(false);
    const SplitScreen split = SplitScreenFor(W, H);
    const Box one = BoxOf(split.Views[0], H), two = BoxOf(split.Views[1], H);
    EXPECT_GT(frame.Count(one.X0, one.Y0, one.X1, one.Y1, Bluish), 20) << "player 1's own vehicle ahead of its camera";
    EXPECT_EQ(frame.Count(one.X0, one.Y0, one.X1, one.Y1, Reddish), 0) << "player 2 is behind player 1's camera";
    EXPECT_GT(frame.Count(two.X0, two.Y0, two.X1, two.Y1, Bluish), 20) << "player 1 seen ahead by player 2";
    EXPECT_EQ(frame.Count(two.X0, two.Y0, two.X1, two.Y1, Reddish), 0) << "no red body in player 2's first person";
}

// A round of two players starts with the two facing each other: at 1920x1080 each half's chase view
// shows the other vehicle ahead, in the middle of the view, in its colour.
TEST_F(SplitScreenTest, AtTheStartEachHalfSeesTheOtherVehicleAhead) {
    Open(1920, 1080);
    if (HasFatalFailure()) return;
    Settings.FirstPerson = Settings.FirstPerson2 = false;
    ResetPlayRound();
    const Frame frame = Render(false);
    const SplitScreen split = SplitScreenFor(W, H);
    for (int player = 0; player < 2; ++player) {
        SCOPED_TRACE(player == 0 ? "player 1's half" : "player 2's half");
        const Box box = BoxOf(split.Views[player], H);
        const int w = box.X1 - box.X0;
        // The middle third across: straight ahead of the camera.
        const Box ahead = {box.X0 + w / 3, box.Y0, box.X1 - w / 3, box.Y1};
        const auto other = player == 0 ? Reddish : Bluish;
        EXPECT_GT(frame.Count(ahead.X0, ahead.Y0, ahead.X1, ahead.Y1, other), 20) << "the other vehicle ahead";
    }
}

// The barrier warms in the half of the vehicle that nears it, not in the other's, even where the
// other looks at the same stretch of wall.
TEST_F(SplitScreenTest, TheBarrierWarmsOnlyInTheHalfOfTheVehicleNearingIt) {
    Open(1280, 720);
    if (HasFatalFailure()) return;
    Game.Match.Vehicles[BlueSide] = Vehicle();
    Game.Match.Vehicles[BlueSide].X = 0;
    Game.Match.Vehicles[BlueSide].Heading = 180;      // looking at the same wall, from far
    Game.Match.Vehicles[RedSide] = Vehicle();
    Game.Match.Vehicles[RedSide].X = -45.25f;      // 4 from touching it
    Game.Match.Vehicles[RedSide].Z = 3;
    Game.Match.Vehicles[RedSide].Heading = 180;
    const SplitScreen split = SplitScreenFor(W, H);
    const Box one = BoxOf(split.Views[0], H), two = BoxOf(split.Views[1], H);
    const Frame bare = Render(false), hinted = Render(true);
    EXPECT_EQ(bare.CountAll(Warm), 0);
    EXPECT_EQ(hinted.Count(one.X0, one.Y0, one.X1, one.Y1, Warm), 0);
    EXPECT_GT(hinted.Count(two.X0, two.Y0, two.X1, two.Y1, Warm), 200);

    // Player 1 nearing it instead: its own half warms.
    Game.Match.Vehicles[BlueSide].X = -45.25f;
    Game.Match.Vehicles[BlueSide].Z = -3;
    Game.Match.Vehicles[RedSide].X = 0;
    Game.Match.Vehicles[RedSide].Z = 0;
    const Frame swapped = Render(true);
    EXPECT_GT(swapped.Count(one.X0, one.Y0, one.X1, one.Y1, Warm), 200);
    EXPECT_EQ(swapped.Count(two.X0, two.Y0, two.X1, two.Y1, Warm), 0);
}

}  // namespace

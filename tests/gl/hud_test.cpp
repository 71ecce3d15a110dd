// The hints read back from real back buffers: what a frame with HINTS=1 adds to the same frame with
// HINTS=0, for the corner texts and the opponent arrow at several window sizes and both cameras, the
// barrier's warmth, the round screen's labels and result lines, and the how-to-play and demo lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/display_choice.h"
#include "display/font.h"
#include "display/textures.h"
#include "game/game.h"
#include "gl/gl_fixture.h"
#include "gl/scene_fixture.h"
#include "model/model.h"
#include "render/hud.h"
#include "render/render.h"
#include "shell/settings.h"

namespace {

using gltest::CapturedPrimitive;
using gltest::CapturedVertex;
using gltest::Frame;
using gltest::Rgb;

bool Lit(Rgb p) { return p.r > 24 || p.g > 24 || p.b > 24; }
bool Greenish(Rgb p) { return p.g > 40 && p.g > 2 * p.r && p.g > 2 * p.b; }
bool Reddish(Rgb p) { return p.r > 40 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }


// Where the pixels that the hints changed lie, outside and inside the corner texts' band.
struct Added {
    int Count = 0, Red = 0, NotGreen = 0;
    double SumX = 0, SumY = 0;
    int Left = 1 << 30, Right = -1, Top = 1 << 30, Bottom = -1;
    void Add(int x, int y, Rgb p) {
        ++Count;
        if (Reddish(p)) ++Red;
        if (!Greenish(p)) ++NotGreen;
        SumX += x;
        SumY += y;
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
};

class HudTest : public ::testing::Test {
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
        return gltest::ReadBackBuffer();
    }

    // The corner texts' band at the top: the texts and the margin above them.
    int TopBand() const { return static_cast<int>(HudTextSize(H) * 2.0f); }

    // What HINTS=1 adds, split by the top band.
    void Compare(const Frame& bare, const Frame& hinted, Added& top, Added& rest) const {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!Same(bare.At(x, y), hinted.At(x, y))) (y < TopBand() ? top : rest).Add(x, y, hinted.At(x, y));
    }
};

TEST_F(HudTest, CornerTextsAndTheArrowToAnUnseenComputer) {
    enum Where { Hidden, Left, Right, Bottom };
    struct Case {
        const char* What;
        bool FirstPerson;
        float PlayerX, Heading, ComputerX, ComputerZ;
        Where Expected;
    };
    const Case cases[] = {
        {"chase: in view", false, 0, 0, 20, 0, Hidden},
        {"chase: far ahead", false, -30, 0, 40, 0, Hidden},
        {"chase: near, alongside", false, 0, 0, 0, 3, Hidden},
        {"chase: behind", false, 0, 0, -25, 0, Bottom},
        {"chase: left", false, 0, 0, 0, -20, Left},
        {"chase: right", false, 0, 0, 0, 20, Right},
        {"chase: facing +z, the Computer on +x", false, 0, 90, 20, 0, Left},
        {"first person: in view", true, 0, 0, 20, 0, Hidden},
        {"first person: near, ahead", true, 0, 0, 3, 0, Hidden},
        {"first person: behind", true, 0, 0, -20, 0, Bottom},
        {"first person: near, on the left", true, 0, 0, 0, -2.5f, Left},
        {"first person: right", true, 0, 0, 0, 20, Right},
    };
    const int sizes[][2] = {{320, 240}, {640, 480}, {1280, 720}};
    for (const auto& size : sizes) {
        Open(size[0], size[1]);
        if (HasFatalFailure()) return;
        const float em = HudTextSize(H);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << W << "x" << H << " " << c.What);
            Settings.FirstPerson = c.FirstPerson;
            Game.GameState = Playing;
            Game.Match.IntroClock = 301;
            Game.Match.Vehicles[BlueSide] = Vehicle();
            Game.Match.Vehicles[BlueSide].X = c.PlayerX;
            Game.Match.Vehicles[BlueSide].Heading = c.Heading;
            Game.Match.Vehicles[RedSide] = Vehicle();
            Game.Match.Vehicles[RedSide].X = c.ComputerX;
            Game.Match.Vehicles[RedSide].Z = c.ComputerZ;
            Game.Match.Points[BlueSide] = 1;
            Game.Match.RoundNumber = 1;
            const Frame bare = Render(false);
            const Frame hinted = Render(true);
            Added top, rest;
            Compare(bare, hinted, top, rest);

            // "ROUND 2" on the left, the points on the right, in green, and nothing in between.
            EXPECT_GT(top.Count, 30);
            EXPECT_EQ(top.NotGreen, 0);
            EXPECT_LT(top.Left, W / 8);
            EXPECT_GT(top.Right, W * 7 / 8);
            int middle = 0;
            for (int y = 0; y < TopBand(); ++y)
                for (int x = W * 3 / 10; x < W / 2; ++x)
                    if (!Same(bare.At(x, y), hinted.At(x, y))) ++middle;
            EXPECT_EQ(middle, 0) << "the two corner texts stay apart";

            // The computer is seen exactly when the arrow is not there.
            const bool seen = bare.CountAll(Reddish) > 0;
            if (c.Expected == Hidden) {
                EXPECT_EQ(rest.Count, 0) << "no arrow";
                EXPECT_TRUE(seen);
                continue;
            }
            EXPECT_FALSE(seen);
            ASSERT_GT(rest.Count, em * em * 0.3) << "an arrow";
            EXPECT_GT(rest.Red, rest.Count * 9 / 10) << "in the Computer's red";
            const double x = rest.SumX / rest.Count, y = rest.SumY / rest.Count;  // y from the top
            // Never over the middle of the view, where the vehicles are.
            EXPECT_TRUE(rest.Right < W / 4 || rest.Left > W * 3 / 4 || rest.Top > H * 3 / 4);
            const OpponentArrow arrow =
                PlaceOpponentArrow(Game.Match.Vehicles[BlueSide], Game.Match.Vehicles[RedSide], c.FirstPerson, W, H, em * 0.5f, em * 2.4f);
            ASSERT_TRUE(arrow.Shown);
            EXPECT_NEAR(x, arrow.X, 2 * em);
            EXPECT_NEAR(y, H - arrow.Y, 2 * em);
            if (c.Expected == Left) {
                EXPECT_LT(x, 2 * em);
            } else if (c.Expected == Right) {
                EXPECT_GT(x, W - 2 * em);
            } else {
                EXPECT_GT(y, H - 2 * em);
            }
        }
    }
}

TEST_F(HudTest, TheLayerFollowsTheScenesFade) {
    Open(640, 480);
    Game.GameState = LeavingPlay;
    Game.NextState = RoundScreen;
    Game.Match.IntroClock = 301;
    Game.Match.Vehicles[RedSide].Z = 20;  // to the right, out of sight
    int brightest[2] = {};
    const float fades[] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        Game.FadeFactor = fades[i];
        Frame frame = Render(true);
        for (int y = 0; y < TopBand(); ++y)
            for (int x = 0; x < W; ++x) brightest[i] = std::max(brightest[i], frame.At(x, y).g);
    }
    EXPECT_NEAR(brightest[0], 255, 2);
    EXPECT_NEAR(brightest[1], 127, 2);
}

TEST_F(HudTest, HowToPlayDuringTheFirstCountdownAndTheDemosLine) {
    for (const auto& size : {std::make_pair(320, 240), std::make_pair(1280, 720)}) {
        Open(size.first, size.second);
        if (HasFatalFailure()) return;
        SCOPED_TRACE(testing::Message() << W << "x" << H);
        const int band = static_cast<int>(HudTextSize(H) * 3.5f);  // up to two lines at the bottom
        struct Case {
            int State;
            float Clock;
            bool Lines;
        };
        const Case cases[] = {
            {EnteringPlay, 0, true}, {Playing, 120, true}, {Playing, 300, true},
            {Playing, 301, false},   {DemoPlayback, 0, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "state " << c.State << " clock " << c.Clock);
            Game.GameState = c.State;
            Game.Match.IntroClock = c.Clock;
            // Nothing of the arena so near the bottom: a pulse of 0 leaves it black.
            Game.PulseLevel = 0;
            const Frame bare = Render(false);
            Game.Match.IntroClock = c.Clock;
            const Frame hinted = Render(true);
            int added = 0, left = W, right = 0;
            for (int y = H - band; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (!Same(bare.At(x, y), hinted.At(x, y))) {
                        ++added;
                        left = std::min(left, x);
                        right = std::max(right, x);
                        EXPECT_TRUE(Greenish(hinted.At(x, y)));
                    }
            if (!c.Lines) {
                EXPECT_EQ(added, 0);
                continue;
            }
            EXPECT_GT(added, 100);
            EXPECT_NEAR((left + right) / 2.0, W / 2.0, 6) << "centred";
            EXPECT_GE(left, W * 0.02) << "inside the view";
            EXPECT_LE(right, W * 0.98);
        }
    }
}

// DrawArena's main layer, captured: the colours of the wall's vertices at rim entries 0 (x = 50) and
// 20 (x = -50).
struct WallColours {
    Rgb Near, Far;
    int Vertices = 0;
};
WallColours CaptureWall(uint8_t bothInside) {
    WallColours colours;
    auto byte = [](float c) { return static_cast<int>(std::lround(c * 255)); };
    for (const CapturedPrimitive& p : gltest::Capture([&] { DrawArena(bothInside); })) {
        if (p.Type != CapturedPrimitive::Polygon) continue;
        for (const CapturedVertex& v : p.Vertices) {
            if (std::fabs(v.Z) > 1e-3 || std::fabs(std::fabs(v.X) - 50) > 1e-3) continue;
            ++colours.Vertices;
            (v.X > 0 ? colours.Near : colours.Far) = {byte(v.R), byte(v.G), byte(v.B)};
        }
    }
    return colours;
}

TEST_F(HudTest, TheBarrierWarmsWhereThePlayerNearsIt) {
    Open(640, 480);
    Game.Match.IntroClock = 301;
    const int level = static_cast<int>(200 / 255.0f * 200.0f);  // PulseLevel 200 at full fade: 156
    // Gliding out at top speed from 30, at the default 32 steps a second: 19.25 from touching is
    // 0.668 s away, a third of the way from the warning's start to red.
    const int third = static_cast<int>(level * 2 * (1 - 19.25 / 0.9 / 32));
    struct Case {
        float PlayerX, Speed;
        bool Hints;
        uint8_t BothInside;
        Rgb Near, Far;
    };
    const Case cases[] = {
        {30, 0, true, 1, {0, level, 0}, {0, level, 0}},                          // far: as ever
        {45.25f, 0, true, 1, {level, level, 0}, {0, level, 0}},                  // 4 from touching: amber
        {47, 0, true, 1, {level, static_cast<int>(level * 0.5625f), 0}, {0, level, 0}},
        {49.25f, 0, true, 1, {level, 0, 0}, {0, level, 0}},                      // touching: red
        {47, 0, false, 1, {0, level, 0}, {0, level, 0}},                         // HINTS=0: as ever
        {49.5f, 0, true, 0, {level, 0, 0}, {level, 0, 0}},                       // touched: all red
        {30, MaxSpeed, true, 1, {third, level, 0}, {0, level, 0}},              // far but fast
        {30, -MaxSpeed, true, 1, {0, level, 0}, {0, level, 0}},                 // going away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.PlayerX << " at " << c.Speed << (c.Hints ? " hints" : " bare"));
        Settings.Hints = c.Hints;
        Game.Match.Vehicles[BlueSide].X = c.PlayerX;
        Game.Match.Vehicles[BlueSide].Velocity.X = c.Speed;
        const WallColours wall = CaptureWall(c.BothInside);
        ASSERT_GT(wall.Vertices, 0);
        EXPECT_NEAR(wall.Near.r, c.Near.r, 1);
        EXPECT_NEAR(wall.Near.g, c.Near.g, 1);
        EXPECT_EQ(wall.Near.b, 0);
        EXPECT_EQ(wall.Far.r, c.Far.r);
        EXPECT_EQ(wall.Far.g, c.Far.g);
    }

    // On screen: the chase camera looking at the barrier ahead of a vehicle 4 from touching it.
    Game.GameState = Playing;
    Game.Match.Vehicles[BlueSide].X = 45.25f;
    Game.Match.Vehicles[BlueSide].Velocity.X = 0;
    Game.Match.Vehicles[BlueSide].Heading = 0;
    Game.Match.Vehicles[RedSide].X = -30;
    Game.Match.Vehicles[RedSide].Z = 0;
    auto warm = [](Rgb p) { return p.r > 60 && p.g > 60 && p.b < 40; };
    EXPECT_EQ(Render(false).CountAll(warm), 0);
    EXPECT_GT(Render(true).CountAll(warm), 200);
}

TEST_F(HudTest, RoundScreenLabelsTheRowsAndNamesTheWinners) {
    Open(640, 480);
    Game.GameState = RoundScreen;
    auto row = [&](float gridY) { return static_cast<int>((20 - gridY) / 20 * H); };
    auto column = [&](float gridX) { return static_cast<int>(gridX / 20 * W); };
    struct Band {
        int Top, Bottom, Left, Right;
    };
    const Band labels = {row(17), row(15), 0, column(7)};  // "Matches" and "Rounds" at the left
    const Band roundLine = {row(13.3f), row(12.5f) + 4, 0, W};
    const Band matchLine = {row(11.8f), row(11) + 4, 0, W};
    auto lit = [&](const Frame& f, Band b) {
        int n = 0;
        for (int y = b.Top; y < b.Bottom; ++y)
            for (int x = b.Left; x < b.Right; ++x)
                if (Lit(f.At(x, y))) ++n;
        return n;
    };
    // A line alone, drawn as the layer draws it, to compare with.
    auto alone = [&](float y, const std::string& text) {
        gltest::ClearToTextGrid();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glTranslatef(10, y, 0);
        const float em = std::min(0.8f, 18 / TextWidth(text.c_str()));
        glScalef(em, em, em);
        glColor4ub(0, 255, 0, 255);
        PrintCentred(text.c_str());
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        return gltest::ReadBackBuffer();
    };
    auto differences = [&](const Frame& a, const Frame& b, Band band) {
        int n = 0;
        for (int y = band.Top; y < band.Bottom; ++y)
            for (int x = band.Left; x < band.Right; ++x)
                if (Lit(a.At(x, y)) != Lit(b.At(x, y))) ++n;
        return n;
    };

    struct Case {
        const char* What;
        RoundOutcome Result;
        int PlayerPoints, ComputerPoints, RoundNumber;
        const char* Round;
        const char* Match;
    };
    const Case cases[] = {
        {"round won", {1, {1, 0}, MatchGoesOn, {true, false}}, 1, 0, 1, "You win the round", ""},
        {"round lost", {2, {1, 1}, MatchGoesOn, {false, true}}, 1, 1, 2, "The computer wins the round", ""},
        {"match won", {3, {2, 1}, BlueWinsMatch, {true, false}}, 0, 0, 0, "You win the round",
         "You win the match, 2 rounds to 1"},
        {"match lost", {2, {0, 2}, RedWinsMatch, {false, true}}, 0, 0, 0, "The computer wins the round",
         "The computer wins the match, 2 rounds to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Game.Match.LastRound = c.Result;
        Game.Match.Points[BlueSide] = c.PlayerPoints;
        Game.Match.Points[RedSide] = c.ComputerPoints;
        Game.Match.RoundNumber = c.RoundNumber;
        const Frame bare = Render(false);
        const Frame hinted = Render(true);
        // HINTS=0 shows none of it.
        EXPECT_EQ(lit(bare, roundLine), 0);
        EXPECT_EQ(lit(bare, matchLine), 0);
        // The labels, dimmer than the counts, beside the lines and not over them.
        int labelPixels = 0, labelGreen = 0;
        for (int y = labels.Top; y < labels.Bottom; ++y)
            for (int x = labels.Left; x < labels.Right; ++x) {
                if (Same(bare.At(x, y), hinted.At(x, y))) continue;
                EXPECT_FALSE(Lit(bare.At(x, y))) << x << "," << y;
                ++labelPixels;
                labelGreen = std::max(labelGreen, hinted.At(x, y).g);
            }
        EXPECT_GT(labelPixels, 100);
        EXPECT_NEAR(labelGreen, 127, 3);
        // Every other pixel of the page is as without the hints.
        int elsewhere = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool inside = false;
                for (const Band& b : {labels, roundLine, matchLine})
                    inside = inside || (y >= b.Top && y < b.Bottom && x >= b.Left && x < b.Right);
                if (!inside && !Same(bare.At(x, y), hinted.At(x, y))) ++elsewhere;
            }
        EXPECT_EQ(elsewhere, 0);
        // The result lines read as they should.
        EXPECT_EQ(RoundResultLines(c.Result).Round, c.Round);
        EXPECT_EQ(RoundResultLines(c.Result).Match, c.Match);
        EXPECT_GT(lit(hinted, roundLine), 50);
        EXPECT_EQ(differences(hinted, alone(12.5f, c.Round), roundLine), 0);
        if (*c.Match) {
            EXPECT_GT(lit(hinted, matchLine), 50);
            EXPECT_EQ(differences(hinted, alone(11, c.Match), matchLine), 0);
        } else {
            EXPECT_EQ(lit(hinted, matchLine), 0);
        }
    }
}

// The round screen's additions in the page's own grid (20 by 20, y upwards over the centred 4:3
// page) at each aspect: against the page's two lines as the frame without them shows them, and the
// same size in that grid as at 4:3, never stretched by the window's proportions.
TEST_F(HudTest, RoundScreenAdditionsKeepToThePageAtEveryAspect) {
    enum Item { Matches, Rounds, RoundLine, MatchLine, Items };
    const char* const names[Items] = {"Matches", "Rounds", "round line", "match line"};
    // The rows of the grid each item stands in: a label between its line and the row above, a result
    // line around its baseline.
    const double rows[Items][2] = {{16, 17}, {15, 16}, {12.3, 13.4}, {10.7, 11.8}};
    struct Extent {
        double Left = 1e9, Right = -1e9, Bottom = 1e9, Top = -1e9;
        int Pixels = 0;
        void Add(double x, double y) {
            ++Pixels;
            Left = std::min(Left, x);
            Right = std::max(Right, x);
            Bottom = std::min(Bottom, y);
            Top = std::max(Top, y);
        }
    };
    Extent reference[Items];
    const int sizes[][2] = {{640, 480}, {1000, 800}, {1280, 720}, {1512, 648}};  // 4:3, 5:4, 16:9, 21:9
    for (const auto& size : sizes) {
        Open(size[0], size[1]);
        if (HasFatalFailure()) return;
        SCOPED_TRACE(testing::Message() << W << "x" << H);
        Game.GameState = RoundScreen;
        Game.Match.LastRound = {3, {2, 1}, BlueWinsMatch, {true, false}};
        const Frame bare = Render(false);
        const Frame hinted = Render(true);

        // Pixel centres in the page's grid; the page's rows from the top start below the black band.
        const PageArea page = PageAreaIn(W, H);
        const int pageTop = H - page.Y - page.Height;
        auto gridX = [&](int x) { return (x + 0.5 - page.X) * 20.0 / page.Width; };
        auto gridY = [&](int y) { return 20 - (y + 0.5 - pageTop) * 20.0 / page.Height; };
        const double pixel = 20.0 / std::min(page.Width, page.Height);

        // The page's lines: the only rows lit across most of the page, from x = 1 to 19 at y = 16 and 15,
        // one or two rows of pixels each.
        std::vector<double> lineRows;
        int previous = -2;
        for (int y = 0; y < H; ++y) {
            int lit = 0, left = W, right = -1;
            for (int x = 0; x < W; ++x)
                if (Lit(bare.At(x, y))) {
                    ++lit;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            if (lit < page.Width * 0.8) continue;
            if (y == previous + 1) lineRows.back() = (lineRows.back() + gridY(y)) / 2;
            else lineRows.push_back(gridY(y));
            previous = y;
            EXPECT_NEAR(gridX(left), 1, 2 * pixel);
            EXPECT_NEAR(gridX(right), 19, 2 * pixel);
        }
        ASSERT_EQ(lineRows.size(), 2u);
        EXPECT_NEAR(lineRows[0], 16, 2 * pixel);
        EXPECT_NEAR(lineRows[1], 15, 2 * pixel);

        // Every pixel that the additions change belongs to one of them, within the lines' span.
        Extent extents[Items];
        int elsewhere = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (Same(bare.At(x, y), hinted.At(x, y))) continue;
                const double gx = gridX(x), gy = gridY(y);
                int item = 0;
                while (item < Items && !(gy > rows[item][0] && gy < rows[item][1])) ++item;
                if (item == Items || gx < 1 - pixel || gx > 19 + pixel) {
                    ++elsewhere;
                    continue;
                }
                extents[item].Add(gx, gy);
            }
        EXPECT_EQ(elsewhere, 0);
        for (int item = 0; item < Items; ++item) {
            SCOPED_TRACE(names[item]);
            const Extent& e = extents[item];
            ASSERT_GT(e.Pixels, 50);
            if (item == Matches || item == Rounds) {
                // At the lines' left end, over its own line and under the header row, left of the counts.
                EXPECT_NEAR(e.Left, 1, 0.15);
                EXPECT_GT(e.Bottom, lineRows[item] + pixel);
                EXPECT_LT(e.Right, 7);
            } else {
                EXPECT_NEAR((e.Left + e.Right) / 2, 10, 0.1) << "centred on the page";
            }
            // The page's own scale: the same place and size in the grid as at 4:3.
            if (W * 3 == H * 4) {
                reference[item] = e;
                continue;
            }
            EXPECT_NEAR(e.Left, reference[item].Left, 3 * pixel);
            EXPECT_NEAR(e.Right, reference[item].Right, 3 * pixel);
            EXPECT_NEAR(e.Bottom, reference[item].Bottom, 3 * pixel);
            EXPECT_NEAR(e.Top, reference[item].Top, 3 * pixel);
        }
    }
}

}  // namespace

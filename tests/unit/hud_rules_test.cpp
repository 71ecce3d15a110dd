// What the hints tell the player: the round screen's result lines after real rounds, the corner
// texts in play, the how-to-play lines, the arrow's place for each camera and the barrier's warmth.
#include <cmath>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "render/hud.h"
#include "shell/bindings.h"

namespace {

using HudRules = GameTest;

// One round that ends at the barrier: 'C' the Computer leaves, 'P' the Player leaves, 'B' both.
void PlayRound(char leaver) {
    ResetPlayRound();
    Game.GameState = Playing;
    if (leaver == 'C' || leaver == 'B') Game.Match.Vehicles[RedSide].X = -49.5f;
    if (leaver == 'P' || leaver == 'B') Game.Match.Vehicles[BlueSide].X = 49.5f;
    RunGameStep();
}

TEST_F(HudRules, RoundScreenNamesTheWinnerOfEachRoundAndOfTheMatch) {
    struct Case {
        const char* Rounds;
        std::vector<std::pair<const char*, const char*>> Lines;  // after each round: round line, match line
    };
    const Case cases[] = {
        {"CC", {{"You win the round", ""}, {"You win the round", "You win the match, 2 rounds to 0"}}},
        {"PP",
         {{"The computer wins the round", ""},
          {"The computer wins the round", "The computer wins the match, 2 rounds to 0"}}},
        {"CPP",
         {{"You win the round", ""},
          {"The computer wins the round", ""},
          {"The computer wins the round", "The computer wins the match, 2 rounds to 1"}}},
        {"PCC",
         {{"The computer wins the round", ""},
          {"You win the round", ""},
          {"You win the round", "You win the match, 2 rounds to 1"}}},
        {"BC", {{"You both touched the barrier", ""}, {"You win the round", "You win the match, 2 rounds to 1"}}},
        {"CPB",
         {{"You win the round", ""},
          {"The computer wins the round", ""},
          {"You both touched the barrier", "The match is drawn, 2 rounds each"}}},
        {"BBB",
         {{"You both touched the barrier", ""},
          {"You both touched the barrier", ""},
          {"You both touched the barrier", "The match is drawn, 3 rounds each"}}},
    };
    for (const Case& c : cases) {
        ResetEverything();
        EXPECT_EQ(RoundResultLines(Game.Match.LastRound).Round, "") << "no round has ended yet";
        for (size_t i = 0; i < c.Lines.size(); ++i) {
            SCOPED_TRACE(std::string(c.Rounds) + " after round " + std::to_string(i + 1));
            PlayRound(c.Rounds[i]);
            // The round screen is shown after the fade and while it is reset in every frame.
            Game.GameState = RoundScreen;
            ResetPlayRound();
            const ResultLines lines = RoundResultLines(Game.Match.LastRound);
            EXPECT_EQ(lines.Round, c.Lines[i].first);
            EXPECT_EQ(lines.Match, c.Lines[i].second);
            EXPECT_EQ(Game.Match.LastRound.RoundNumber, static_cast<int>(i + 1));
        }
        // A decided match has set the record's counts back to 0; the lines still tell it.
        EXPECT_EQ(Game.Match.RoundNumber, 0);
        EXPECT_EQ(Game.Match.Points[BlueSide] + Game.Match.Points[RedSide], 0);
    }
}

TEST_F(HudRules, CornerTextsTellTheRoundInPlayAndTheEndedOneWhileFadingOut) {
    Game.GameState = EnteringPlay;
    EXPECT_EQ(HudScoreTexts(Game).Round, "ROUND 1");
    EXPECT_EQ(HudScoreTexts(Game).Points, "Player 0  Computer 0");

    PlayRound('C');
    HudScore fading = HudScoreTexts(Game);
    EXPECT_EQ(fading.Round, "ROUND 1");
    EXPECT_EQ(fading.Points, "Player 1  Computer 0");
    Game.GameState = Playing;
    EXPECT_EQ(HudScoreTexts(Game).Round, "ROUND 2");

    // The deciding round: the record is back at 0 0, the fade-out still shows how it ended.
    PlayRound('C');
    ASSERT_EQ(Game.Match.RoundNumber, 0);
    fading = HudScoreTexts(Game);
    EXPECT_EQ(fading.Round, "ROUND 2");
    EXPECT_EQ(fading.Points, "Player 2  Computer 0");
    Game.GameState = Playing;
    EXPECT_EQ(HudScoreTexts(Game).Round, "ROUND 1");
    EXPECT_EQ(HudScoreTexts(Game).Points, "Player 0  Computer 0");

    // Escape fades out to the menu: the round in progress, as it stands.
    Game.Match.Points[BlueSide] = 1;
    Game.Match.RoundNumber = 1;
    Game.GameState = LeavingPlay;
    Game.NextState = MainMenu;
    EXPECT_EQ(HudScoreTexts(Game).Round, "ROUND 2");
    EXPECT_EQ(HudScoreTexts(Game).Points, "Player 1  Computer 0");
}

TEST(HudTexts, HowToPlayNamesTheControlsAndTheGoalAndThePadWhenThereIsOne) {
    const std::vector<std::string> two = CountdownHintLines(ControlSettings(), false, false);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], "Mouse steers   Left button thrusts   Right button brakes");
    EXPECT_EQ(two[1], "Push the computer into the barrier, but never touch it");
    const std::vector<std::string> one = CountdownHintLines(ControlSettings(), false, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], two[0] + "   -   " + two[1]);
    const std::vector<std::string> pad = CountdownHintLines(ControlSettings(), true, true);
    ASSERT_EQ(pad.size(), 2u);
    EXPECT_EQ(pad[0], "Pad: left stick steers   Right trigger or A thrusts   Left trigger or B brakes");
    EXPECT_EQ(pad[1], one[0]);
    EXPECT_STREQ(DemoHint, "Demo  -  press any key to leave");
    EXPECT_STREQ(MatchesLabel, "Matches");
    EXPECT_STREQ(RoundsLabel, "Rounds");
}

// The hints name the controls bound now, not the defaults: after thrust gained W and brake the
// pad's X, and the steering went to A and D.
TEST(HudTexts, HowToPlayNamesTheCurrentBindings) {
    ControlSettings controls;
    const Binding w = {BindingDevice::Key, 'W'}, x = {BindingDevice::Pad, PadX};
    controls.Bound[ThrustAction].insert(controls.Bound[ThrustAction].begin(), w);
    controls.Bound[BrakeAction] = {x};
    controls.Bound[SteerLeftAction] = {{BindingDevice::Key, 'A'}};
    controls.Bound[SteerRightAction] = {{BindingDevice::Key, 'D'}};
    const std::vector<std::string> lines = CountdownHintLines(controls, true, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Pad: left stick steers   Right trigger or A thrusts   X brakes");
    EXPECT_EQ(lines[1], "Mouse steers   A / D steer   W or Left button thrusts");
}

TEST(HudTexts, TextSizeFollowsTheViewHeightButStaysReadable) {
    EXPECT_FLOAT_EQ(HudTextSize(240), 12);
    EXPECT_FLOAT_EQ(HudTextSize(480), 16.8f);
    EXPECT_FLOAT_EQ(HudTextSize(1080), 37.8f);
}

// Where the arrow goes: the Player at the centre of the arena facing +x (its right is +z), or as
// given; inset 8 and a top band of 40 pixels.
TEST(OpponentArrowPlace, ShowsOnlyForAnUnseenComputerAtTheEdgeTowardsIt) {
    enum Where { Hidden, Left, Right, Bottom };
    struct Case {
        const char* What;
        bool FirstPerson;
        float PlayerX, PlayerZ, Heading, ComputerX, ComputerZ;
        int Width, Height;
        Where Expected;
    };
    const Case cases[] = {
        {"chase: ahead", false, 0, 0, 0, 20, 0, 640, 480, Hidden},
        {"chase: far ahead across the arena", false, -45, 0, 0, 45, 0, 640, 480, Hidden},
        {"chase: near, alongside", false, 0, 0, 0, 0, 3, 640, 480, Hidden},
        {"chase: behind the camera", false, 0, 0, 0, -25, 0, 640, 480, Bottom},
        {"chase: left", false, 0, 0, 0, 0, -20, 640, 480, Left},
        {"chase: right", false, 0, 0, 0, 0, 20, 640, 480, Right},
        {"chase: far right", false, -40, -30, 0, -40, 40, 640, 480, Right},
        {"chase: facing +z, the Computer on +x is left", false, 0, 0, 90, 20, 0, 640, 480, Left},
        {"first person: ahead", true, 0, 0, 0, 20, 0, 640, 480, Hidden},
        {"first person: near, ahead", true, 0, 0, 0, 2, 0, 640, 480, Hidden},
        {"first person: behind", true, 0, 0, 0, -20, 0, 640, 480, Bottom},
        {"first person: near, alongside on the left", true, 0, 0, 0, 0, -2, 640, 480, Left},
        {"first person: right", true, 0, 0, 0, 0, 20, 640, 480, Right},
        {"first person: 35 degrees right at 4:3", true, 0, 0, 0, 16.38f, 11.47f, 640, 480, Right},
        {"first person: 35 degrees right at 16:9", true, 0, 0, 0, 16.38f, 11.47f, 1280, 720, Hidden},
        {"first person: heading -90, behind", true, 10, 10, -90, 10, 30, 320, 240, Bottom},
    };
    const float inset = 8, topBand = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Vehicle player, computer;
        player.X = c.PlayerX;
        player.Z = c.PlayerZ;
        player.Heading = c.Heading;
        computer.X = c.ComputerX;
        computer.Z = c.ComputerZ;
        const OpponentArrow arrow =
            PlaceOpponentArrow(player, computer, c.FirstPerson, c.Width, c.Height, inset, topBand);
        ASSERT_EQ(arrow.Shown, c.Expected != Hidden);
        if (!arrow.Shown) continue;
        EXPECT_GE(arrow.X, inset - 0.01f);
        EXPECT_LE(arrow.X, c.Width - inset + 0.01f);
        EXPECT_GE(arrow.Y, inset - 0.01f);
        EXPECT_LE(arrow.Y, c.Height - topBand + 0.01f);
        // The arrow points away from the centre, towards the side it stands at.
        const double rad = arrow.Angle * Pi / 180;
        const double cx = c.Width * 0.5, cy = c.Height * 0.5;
        EXPECT_GT((arrow.X - cx) * std::cos(rad) + (arrow.Y - cy) * std::sin(rad), 0);
        switch (c.Expected) {
            case Left:
                EXPECT_NEAR(arrow.X, inset, 0.01);
                EXPECT_GT(std::fabs(arrow.Angle), 90);
                break;
            case Right:
                EXPECT_NEAR(arrow.X, c.Width - inset, 0.01);
                EXPECT_LT(std::fabs(arrow.Angle), 90);
                break;
            case Bottom:
                EXPECT_NEAR(arrow.Y, inset, 0.01);
                EXPECT_NEAR(arrow.X, cx, 2);
                EXPECT_NEAR(arrow.Angle, -90, 1);
                break;
            default: break;
        }
    }
}

TEST(OpponentArrowPlace, NoViewNoArrow) {
    Vehicle player, computer;
    computer.Z = 20;
    EXPECT_FALSE(PlaceOpponentArrow(player, computer, true, 0, 100, 4, 8).Shown);
    EXPECT_FALSE(PlaceOpponentArrow(player, computer, true, 100, 0, 4, 8).Shown);
}

// The warmth of column j of n on an arena of that size, for a vehicle at (x, z) with that velocity
// in units per game step, at 32 steps a second.
float ColumnWarmth(float x, float z, float vx, float vz, int j, float gridSize = 100, int n = 40,
                   float stepsPerSecond = 32) {
    Vehicle vehicle;
    vehicle.X = x;
    vehicle.Z = z;
    vehicle.Velocity.X = vx;
    vehicle.Velocity.Z = vz;
    const double angle = j * 2 * Pi / n, radius = gridSize * 0.5;
    return BarrierWarmth(BarrierWarningFor(vehicle, gridSize, stepsPerSecond), static_cast<float>(radius * std::cos(angle)),
                         static_cast<float>(radius * std::sin(angle)), gridSize, n);
}

TEST(BarrierWarning, AtRestWarmsTheNearestStretchWithinEightUnits) {
    // Defaults: radius 50, 40 columns 9 degrees (7.85 units) apart; touching at 49.25 from the centre.
    struct Case {
        float PlayerX, PlayerZ;
        int Column;
        float Warmth;
    };
    const double a355 = 355 * Pi / 180;
    const Case cases[] = {
        {0, 0, 0, 0},             // the centre
        {30, 0, 0, 0},            // far
        {41.25f, 0, 0, 0},        // exactly 8 from touching
        {45.25f, 0, 0, 0.5f},     // 4 from touching
        {47, 0, 0, 0.71875f},     // 2.25 from touching
        {49.25f, 0, 0, 1},        // touching
        {49.25f, 0, 1, 1 - 7.853982f / 12},
        {49.25f, 0, 39, 1 - 7.853982f / 12},
        {49.25f, 0, 2, 0},        // two columns away
        {49.25f, 0, 20, 0},       // across the arena
        {static_cast<float>(47 * std::cos(a355)), static_cast<float>(47 * std::sin(a355)), 0,
         0.71875f * (1 - 4.363323f / 12)},  // across the angle 0 line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.PlayerX << "," << c.PlayerZ << " column " << c.Column);
        EXPECT_NEAR(ColumnWarmth(c.PlayerX, c.PlayerZ, 0, 0, c.Column), c.Warmth, 1e-4);
    }
    // A small arena warns within a fifth of its radius; coarse columns still warm the nearest two.
    EXPECT_EQ(ColumnWarmth(5, 0, 0, 0, 0, 20), 0);
    EXPECT_NEAR(ColumnWarmth(8.5f, 0, 0, 0, 0, 20), 0.625, 1e-4);
    const double half = 18 * Pi / 180;  // halfway between two of 10 columns
    EXPECT_GT(ColumnWarmth(static_cast<float>(49 * std::cos(half)), static_cast<float>(49 * std::sin(half)), 0, 0, 0,
                           100, 10),
              0.2f);
    EXPECT_EQ(ColumnWarmth(49, 0, 0, 0, 0, 0), 0) << "no arena";
    EXPECT_EQ(ColumnWarmth(49, 0, 0.9f, 0, 0, 0), 0) << "no arena, moving";
}

// Vehicles gliding on the default arena by the game's own motion, until the barrier test finds them
// outside: the warning comes about a second before the touch at speed, and never later than 8 units
// from it, with the stretch where the vehicle is going warmest.
TEST(BarrierWarning, InMotionWarmsAboutASecondBeforeTheTouch) {
    struct Case {
        const char* What;
        float X, Z, Speed, Heading;  // units per step, degrees
        bool TimeFirst;              // the second comes before the 8 units
    };
    const Case cases[] = {
        {"top speed straight in", 0, 0, MaxSpeed, 0, true},
        {"top speed at 30 degrees", -10, 5, MaxSpeed, 30, true},
        {"sliding along at top speed", 0, -40, MaxSpeed, 0, true},
        {"half speed straight in", 0, 0, MaxSpeed * 0.5f, 200, true},
        {"sliding along at half speed", 0, -40, MaxSpeed * 0.5f, 0, false},
        {"slowly straight in", 30, 0, 0.1f, 0, false},
    };
    const float stepsPerSecond = 32, grid = 100;
    const int n = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Vehicle v;
        v.X = c.X;
        v.Z = c.Z;
        v.Heading = c.Heading;
        v.Velocity.X = static_cast<float>(c.Speed * std::cos(c.Heading * Pi / 180));
        v.Velocity.Z = static_cast<float>(c.Speed * std::sin(c.Heading * Pi / 180));
        int step = 0, firstWarm = -1;
        float gapAtFirstWarm = 0;
        BarrierWarning beforeTouch;
        double warmestAngle = 0;
        for (; step < 2000 && !VehicleOutside(v.X, v.Z, 0, 0, BarrierDiameter, grid); ++step) {
            const BarrierWarning warning = BarrierWarningFor(v, grid, stepsPerSecond);
            float warmest = 0;
            for (int j = 0; j < n; ++j) {
                const double a = j * 2 * Pi / n;
                const float w = BarrierWarmth(warning, static_cast<float>(50 * std::cos(a)),
                                              static_cast<float>(50 * std::sin(a)), grid, n);
                if (w > warmest) {
                    warmest = w;
                    warmestAngle = a;
                }
            }
            const float gap = 49.25f - std::hypot(v.X, v.Z);
            if (warmest > 0 && firstWarm < 0) {
                firstWarm = step;
                gapAtFirstWarm = gap;
            }
            if (gap <= 8) {
                EXPECT_GT(warmest, 0) << "within 8 units at step " << step;
            }
            beforeTouch = warning;
            StepVehicle(v, false, false);
        }
        ASSERT_LT(step, 2000) << "the vehicle reaches the barrier";
        ASSERT_GE(firstWarm, 0);
        const double secondsBefore = (step - firstWarm) / stepsPerSecond;
        if (c.TimeFirst) {
            EXPECT_GT(gapAtFirstWarm, 8);
            EXPECT_GE(secondsBefore, 0.95);
            EXPECT_LE(secondsBefore, 1.05);
        } else {
            EXPECT_NEAR(gapAtFirstWarm, 8, c.Speed);
        }
        // Just before the touch the wall where it touches is nearly red, and the warmest column is
        // within a column of it.
        const double touch = std::atan2(v.Z, v.X);
        EXPECT_GT(BarrierWarmth(beforeTouch, static_cast<float>(50 * std::cos(touch)),
                                static_cast<float>(50 * std::sin(touch)), grid, n),
                  0.9f);
        EXPECT_LE(std::fabs(std::remainder(warmestAngle - touch, 2 * Pi)), 2 * Pi / n);
    }
}

TEST(BarrierWarning, MovingAwayStillWarnsByDistanceOnly) {
    // 4 from touching at +x, gliding to -x at top speed: the near stretch as at rest, the far side cold.
    EXPECT_NEAR(ColumnWarmth(45.25f, 0, -MaxSpeed, 0, 0), 0.5f, 1e-4);
    EXPECT_EQ(ColumnWarmth(45.25f, 0, -MaxSpeed, 0, 20), 0);
    // Touching and still going out: red where it touches.
    EXPECT_NEAR(ColumnWarmth(49.25f, 0, MaxSpeed, 0, 0), 1, 1e-4);
}

// The game's steps a second on the quantised clock, against the loop's own cadence as the null
// platform's running time paces it: within a tenth at 60 and 144 frames a second. (Each step moves
// the first ripple on by one.)
TEST_F(HudRules, StepsASecondAreTheLoopsOwn) {
    for (int refreshRate : {60, 144}) {
        for (float interval : {0.019f, 0.05f, 0.01f, 0.1f}) {
            SCOPED_TRACE(testing::Message() << refreshRate << " Hz, TIME " << interval);
            ResetEverything();
            NullPlatform.TimeRuns = true;
            NullPlatform.RefreshRate = refreshRate;
            Settings.StepInterval = interval;
            Game.GameState = Playing;
            Game.Match.IntroClock = 301;
            Game.FadeLevel = 100;
            Game.FadeFactor = 1;
            int steps = 0, passes = 0;
            int ripple = Game.Match.RippleRadius[0];
            const int64_t start = NullPlatform.Now;
            while (NullPlatform.Now - start < 4000000 && passes++ < 100000) {
                LoopPass();
                steps += (Game.Match.RippleRadius[0] - ripple + 255) % 255;
                ripple = Game.Match.RippleRadius[0];
            }
            ASSERT_EQ(Game.GameState, Playing);
            const double measured = steps / ((NullPlatform.Now - start) * 1e-6);
            EXPECT_GT(measured, GameStepsPerSecond(interval) * 0.9);
            EXPECT_LT(measured, GameStepsPerSecond(interval) * 1.1);
        }
    }
    EXPECT_EQ(GameStepsPerSecond(0.019f), 32);
}

// The halves' texts are never under MinHalfTextSize, larger ones as in one-player play.
TEST(HudTexts, HalfTextSizeHasAFloor) {
    EXPECT_FLOAT_EQ(HalfTextSize(240), MinHalfTextSize);
    EXPECT_FLOAT_EQ(HalfTextSize(383), MinHalfTextSize);
    EXPECT_FLOAT_EQ(HalfTextSize(1080), HudTextSize(1080));
}

// A hint line breaks between its parts where it can, between the words of a part too wide alone,
// and keeps a word too wide alone whole; a line that fits stays one. One unit a character here.
TEST(HudTexts, HintLinesBreakBetweenPartsThenWords) {
    struct Case {
        const char* Line;
        float Width;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"A   B", 10, {"A   B"}},
        {"Player 1: Mouse steers  Left and Right steer  Mouse Left thrusts", 30,
         {"Player 1: Mouse steers", "Left and Right steer", "Mouse Left thrusts"}},
        {"Player 1: Mouse steers  Left and Right steer  Mouse Left thrusts", 45,
         {"Player 1: Mouse steers  Left and Right steer", "Mouse Left thrusts"}},
        {"Push player 1 into the barrier, but never touch it", 20,
         {"Push player 1 into", "the barrier, but", "never touch it"}},
        {"ab  cdefgh ijklmn", 8, {"ab", "cdefgh", "ijklmn"}},
        {"Supercalifragilistic x", 5, {"Supercalifragilistic", "x"}},
    };
    auto measure = [](const std::string& text) { return static_cast<float>(text.size()); };
    for (const Case& c : cases) EXPECT_EQ(WrapHintLine(c.Line, c.Width, measure), c.Lines) << c.Line;
}

}  // namespace

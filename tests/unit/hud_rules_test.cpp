// What the hints tell the player: the round screen's result lines after real rounds, the corner
// texts in play, the how-to-play lines, the arrow's place for each camera and the barrier's warmth.
#include <cmath>

#include "game_fixture.h"
#include "render/hud.h"

namespace {

using HudRules = GameTest;

// One round that ends at the barrier: 'C' the Computer leaves, 'P' the Player leaves, 'B' both.
void PlayRound(char leaver) {
    ResetRound();
    Game.GameState = Playing;
    if (leaver == 'C' || leaver == 'B') Game.Computer.X = -49.5f;
    if (leaver == 'P' || leaver == 'B') Game.Player.X = 49.5f;
    EndRound();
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
        EXPECT_EQ(RoundResultLines(Game.LastRound).Round, "") << "no round has ended yet";
        for (size_t i = 0; i < c.Lines.size(); ++i) {
            SCOPED_TRACE(std::string(c.Rounds) + " after round " + std::to_string(i + 1));
            PlayRound(c.Rounds[i]);
            // The round screen is shown after the fade and while it is reset in every frame.
            Game.GameState = RoundScreen;
            ResetRound();
            const ResultLines lines = RoundResultLines(Game.LastRound);
            EXPECT_EQ(lines.Round, c.Lines[i].first);
            EXPECT_EQ(lines.Match, c.Lines[i].second);
            EXPECT_EQ(Game.LastRound.RoundNumber, static_cast<int>(i + 1));
        }
        // A decided match has set the record's counts back to 0; the lines still tell it.
        EXPECT_EQ(Game.RoundNumber, 0);
        EXPECT_EQ(Game.PlayerPoints + Game.ComputerPoints, 0);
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
    ASSERT_EQ(Game.RoundNumber, 0);
    fading = HudScoreTexts(Game);
    EXPECT_EQ(fading.Round, "ROUND 2");
    EXPECT_EQ(fading.Points, "Player 2  Computer 0");
    Game.GameState = Playing;
    EXPECT_EQ(HudScoreTexts(Game).Round, "ROUND 1");
    EXPECT_EQ(HudScoreTexts(Game).Points, "Player 0  Computer 0");

    // Escape fades out to the menu: the round in progress, as it stands.
    Game.PlayerPoints = 1;
    Game.RoundNumber = 1;
    Game.GameState = LeavingPlay;
    Game.NextState = MainMenu;
    EXPECT_EQ(HudScoreTexts(Game).Round, "ROUND 2");
    EXPECT_EQ(HudScoreTexts(Game).Points, "Player 1  Computer 0");
}

TEST(HudTexts, HowToPlayNamesTheControlsAndTheGoalAndThePadWhenThereIsOne) {
    const std::vector<std::string> two = CountdownHintLines(false, false);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], "Mouse steers   Left button thrusts   Right button brakes");
    EXPECT_EQ(two[1], "Push the computer into the barrier, but never touch it");
    const std::vector<std::string> one = CountdownHintLines(false, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], two[0] + "   -   " + two[1]);
    const std::vector<std::string> pad = CountdownHintLines(true, true);
    ASSERT_EQ(pad.size(), 2u);
    EXPECT_EQ(pad[0], "Pad: left stick steers   Right trigger or A thrusts   Left trigger or B brakes");
    EXPECT_EQ(pad[1], one[0]);
    EXPECT_STREQ(DemoHint, "Demo  -  press any key to leave");
    EXPECT_STREQ(MatchesLabel, "Matches");
    EXPECT_STREQ(RoundsLabel, "Rounds");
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

TEST(BarrierWarning, WarmsTheNearestStretchAsThePlayerNearsIt) {
    // Defaults: radius 50, 40 columns 9 degrees (7.85 units) apart; touching at 49.25 from the centre.
    auto column = [](int j) { return std::make_pair(50 * std::cos(j * 9 * Pi / 180), 50 * std::sin(j * 9 * Pi / 180)); };
    struct Case {
        float PlayerX, PlayerZ, GridSize;
        int Column;
        float Warmth;
    };
    const double a355 = 355 * Pi / 180;
    const Case cases[] = {
        {0, 0, 100, 0, 0},             // the centre
        {30, 0, 100, 0, 0},            // far
        {41.25f, 0, 100, 0, 0},        // exactly 8 from touching
        {45.25f, 0, 100, 0, 0.5f},     // 4 from touching
        {47, 0, 100, 0, 0.71875f},     // 2.25 from touching
        {49.25f, 0, 100, 0, 1},        // touching
        {49.25f, 0, 100, 1, 1 - 7.853982f / 12},
        {49.25f, 0, 100, 39, 1 - 7.853982f / 12},
        {49.25f, 0, 100, 2, 0},        // two columns away
        {49.25f, 0, 100, 20, 0},       // across the arena
        {static_cast<float>(47 * std::cos(a355)), static_cast<float>(47 * std::sin(a355)), 100, 0,
         0.71875f * (1 - 4.363323f / 12)},  // across the angle 0 line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.PlayerX << "," << c.PlayerZ << " column " << c.Column);
        auto [cx, cz] = column(c.Column);
        EXPECT_NEAR(BarrierWarmth(c.PlayerX, c.PlayerZ, static_cast<float>(cx), static_cast<float>(cz), c.GridSize, 40),
                    c.Warmth, 1e-4);
    }
    // A small arena warns within a fifth of its radius; coarse columns still warm the nearest two.
    EXPECT_EQ(BarrierWarmth(5, 0, 10, 0, 20, 40), 0);
    EXPECT_NEAR(BarrierWarmth(8.5f, 0, 10, 0, 20, 40), 0.625, 1e-4);
    const double half = 18 * Pi / 180;  // halfway between two of 10 columns
    EXPECT_GT(BarrierWarmth(static_cast<float>(49 * std::cos(half)), static_cast<float>(49 * std::sin(half)), 50, 0,
                            100, 10),
              0.2f);
    EXPECT_EQ(BarrierWarmth(49, 0, 50, 0, 0, 40), 0) << "no arena";
}

}  // namespace

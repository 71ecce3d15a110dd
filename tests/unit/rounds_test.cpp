// Start of a round, scoring at the barrier, the match rules and the round screen.
#include "game_fixture.h"

namespace {

using Rounds = GameTest;

// Dirties what the reset must clear and what it must keep, then checks both. Two grid sizes show
// that the start follows the setting instead of a fixed place: a fifth of the grid to either side,
// so X is 20 and -20 on 100, 12 and -12 on 60.
TEST_F(Rounds, ResetRoundPutsBothVehiclesAtTheStartAndKeepsScoresAndClock) {
    for (float grid : {100.0f, 60.0f}) {
        ResetEverything();
        Settings.GridSize = grid;
        Game.Match.Vehicles[BlueSide].Thrust = {1, 2, 3, 4};
        Game.Match.Vehicles[RedSide].Velocity.X = 0.7f;
        Game.Match.Vehicles[RedSide].Z = 9;
        Game.Match.Points[BlueSide] = 1;
        Game.Match.RoundNumber = 2;
        Game.Match.MatchesWon[BlueSide] = 3;
        Game.Match.IntroClock = 120;
        Game.Match.RippleRadius[2] = 77;
        ResetPlayRound();
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, grid * 0.2f);
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].Z, 0);
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, -180);
        EXPECT_EQ(Game.Match.Vehicles[RedSide].X, -grid * 0.2f);
        EXPECT_EQ(Game.Match.Vehicles[RedSide].Z, 0);
        EXPECT_EQ(Game.Match.Vehicles[RedSide].Heading, 180);
        for (const Vehicle* v : {&Game.Match.Vehicles[BlueSide], &Game.Match.Vehicles[RedSide]}) {
            EXPECT_EQ(v->Thrust.X, 0);
            EXPECT_EQ(v->Thrust.Z, 0);
            EXPECT_EQ(v->Thrust.Magnitude, 0);
            EXPECT_EQ(v->Thrust.Heading, 0);
            EXPECT_EQ(v->Velocity.X, 0);
            EXPECT_EQ(v->Velocity.Z, 0);
        }
        // The ripples start staggered, and the last gap is 63 where the others are 64, so -192
        // would fail here.
        EXPECT_EQ(Game.Match.RippleRadius[0], 0);
        EXPECT_EQ(Game.Match.RippleRadius[1], -64);
        EXPECT_EQ(Game.Match.RippleRadius[2], -128);
        EXPECT_EQ(Game.Match.RippleRadius[3], -191);
        EXPECT_EQ(Game.Match.Points[BlueSide], 1);
        EXPECT_EQ(Game.Match.RoundNumber, 2);
        EXPECT_EQ(Game.Match.MatchesWon[BlueSide], 3);
        EXPECT_EQ(Game.Match.IntroClock, 120);
    }
}

// Who leaves the arena in each round of a match, and the counts after each round:
// 'C' the computer leaves (the player wins the round), 'P' the player leaves, 'B' both.
struct Score {
    // A decided or drawn match puts Round and both points back to 0 in the same step, so the row
    // of a last round shows only the matches won.
    int Round, PlayerPoints, ComputerPoints, PlayerMatches, ComputerMatches;
};

// Plays one round in a single step, skipping the countdown and the driving. Points and matches won
// carry over from the call before, so calls in a row make up a match.
void PlayRound(char leaver) {
    ResetPlayRound();
    Game.GameState = Playing;
    if (leaver == 'C' || leaver == 'B') Game.Match.Vehicles[RedSide].X = -49.5f;
    if (leaver == 'P' || leaver == 'B') Game.Match.Vehicles[BlueSide].X = 49.5f;
    // Checked before the step, so that a moved barrier or an unknown letter fails here and not as
    // a wrong score. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(EitherVehicleOutside());
    RunGameStep();
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.NextState, RoundScreen);
}

// From round 2 on, the side with more points takes the match. A tie after round 2 leads to round
// 3, and a tie there ends the match with no winner. In "BC" the first round gives 1-1 and the
// second 2-1, so the player wins without a third.
TEST_F(Rounds, MatchRules) {
    struct Case {
        // One letter for each row of After: the loop counts the rows and indexes this string with
        // the same number.
        const char* Rounds;
        std::vector<Score> After;
    };
    const Case cases[] = {
        {"CC", {{1, 1, 0, 0, 0}, {0, 0, 0, 1, 0}}},                     // 2-0 after round 2
        {"PP", {{1, 0, 1, 0, 0}, {0, 0, 0, 0, 1}}},
        {"CPC", {{1, 1, 0, 0, 0}, {2, 1, 1, 0, 0}, {0, 0, 0, 1, 0}}},   // 1-1, round 3 decides
        {"PCP", {{1, 0, 1, 0, 0}, {2, 1, 1, 0, 0}, {0, 0, 0, 0, 1}}},
        {"BC", {{1, 1, 1, 0, 0}, {0, 0, 0, 1, 0}}},                     // 2-1 after round 2
        {"BBC", {{1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}, {0, 0, 0, 1, 0}}},   // 2-2 goes to round 3
        {"BBB", {{1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}, {0, 0, 0, 0, 0}}},   // drawn: nobody wins
        {"CPB", {{1, 1, 0, 0, 0}, {2, 1, 1, 0, 0}, {0, 0, 0, 0, 0}}},   // 2-2 after round 3: drawn
    };
    for (const Case& c : cases) {
        ResetEverything();
        for (size_t i = 0; i < c.After.size(); ++i) {
            PlayRound(c.Rounds[i]);
            const Score& s = c.After[i];
            SCOPED_TRACE(std::string(c.Rounds) + " after round " + std::to_string(i + 1));
            EXPECT_EQ(Game.Match.RoundNumber, s.Round);
            EXPECT_EQ(Game.Match.Points[BlueSide], s.PlayerPoints);
            EXPECT_EQ(Game.Match.Points[RedSide], s.ComputerPoints);
            EXPECT_EQ(Game.Match.MatchesWon[BlueSide], s.PlayerMatches);
            EXPECT_EQ(Game.Match.MatchesWon[RedSide], s.ComputerMatches);
        }
    }
}

TEST_F(Rounds, MatchesAddUpOverARun) {
    // Falls into CC, PP, CPC and BBB: player, computer, player, drawn. Nothing is reset by hand
    // between them, so each match must end cleanly for the next to count right.
    for (char leaver : std::string("CCPPCPCBBB")) PlayRound(leaver);
    EXPECT_EQ(Game.Match.MatchesWon[BlueSide], 2);
    EXPECT_EQ(Game.Match.MatchesWon[RedSide], 1);
    EXPECT_EQ(Game.Match.RoundNumber, 0);
}

// Goes through a whole frame instead of calling the step directly. Both sides get their point, yet
// the round count rises by one, not two.
TEST_F(Rounds, BothOutInOneStepOfPlayScoreForBoth) {
    StartGame();
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    Game.Match.Vehicles[BlueSide].X = 49.3f;
    Game.Match.Vehicles[RedSide].X = -49.3f;
    Frame(31);
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.Match.Points[BlueSide], 1);
    EXPECT_EQ(Game.Match.Points[RedSide], 1);
    EXPECT_EQ(Game.Match.RoundNumber, 1);
}

TEST_F(Rounds, EscapeNeitherScoresNorResets) {
    StartGame();
    Game.GameState = Playing;
    Game.Match.Vehicles[BlueSide].X = 5;
    KeyDown(VK_ESCAPE);
    Frame(31);
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.NextState, MainMenu);
    EXPECT_EQ(Game.Match.RoundNumber, 0);
    // A reset would have put X at a fifth of the grid size; the tolerance leaves room for a slight
    // movement during the frame.
    EXPECT_NEAR(Game.Match.Vehicles[BlueSide].X, 5, 0.01);
}

}  // namespace

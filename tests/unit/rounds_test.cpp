// Start of a round, scoring at the barrier, the match rules and the round screen.
#include "game_fixture.h"

namespace {

using Rounds = GameTest;

TEST_F(Rounds, ResetRoundPutsBothVehiclesAtTheStartAndKeepsScoresAndClock) {
    for (float grid : {100.0f, 60.0f}) {
        ResetEverything();
        Settings.GridSize = grid;
        Game.Player.Thrust = {1, 2, 3, 4};
        Game.Computer.Velocity.X = 0.7f;
        Game.Computer.Z = 9;
        Game.PlayerPoints = 1;
        Game.RoundNumber = 2;
        Game.PlayerMatches = 3;
        Game.IntroClock = 120;
        Game.RippleRadius[2] = 77;
        ResetRound();
        EXPECT_EQ(Game.Player.X, grid * 0.2f);
        EXPECT_EQ(Game.Player.Z, 0);
        EXPECT_EQ(Game.Player.Heading, -180);
        EXPECT_EQ(Game.Computer.X, -grid * 0.2f);
        EXPECT_EQ(Game.Computer.Z, 0);
        EXPECT_EQ(Game.Computer.Heading, 180);
        for (const Vehicle* v : {&Game.Player, &Game.Computer}) {
            EXPECT_EQ(v->Thrust.X, 0);
            EXPECT_EQ(v->Thrust.Z, 0);
            EXPECT_EQ(v->Thrust.Magnitude, 0);
            EXPECT_EQ(v->Thrust.Heading, 0);
            EXPECT_EQ(v->Velocity.X, 0);
            EXPECT_EQ(v->Velocity.Z, 0);
        }
        EXPECT_EQ(Game.RippleRadius[0], 0);
        EXPECT_EQ(Game.RippleRadius[1], -64);
        EXPECT_EQ(Game.RippleRadius[2], -128);
        EXPECT_EQ(Game.RippleRadius[3], -191);
        EXPECT_EQ(Game.PlayerPoints, 1);
        EXPECT_EQ(Game.RoundNumber, 2);
        EXPECT_EQ(Game.PlayerMatches, 3);
        EXPECT_EQ(Game.IntroClock, 120);
    }
}

// Who leaves the arena in each round of a match, and the counts after each round:
// 'C' the computer leaves (the player wins the round), 'P' the player leaves, 'B' both.
struct Score {
    int Round, PlayerPoints, ComputerPoints, PlayerMatches, ComputerMatches;
};

void PlayRound(char leaver) {
    ResetRound();
    Game.GameState = Playing;
    if (leaver == 'C' || leaver == 'B') Game.Computer.X = -49.5f;
    if (leaver == 'P' || leaver == 'B') Game.Player.X = 49.5f;
    ASSERT_TRUE(EitherVehicleOutside());
    EndRound();
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.NextState, RoundScreen);
}

TEST_F(Rounds, MatchRules) {
    struct Case {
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
            EXPECT_EQ(Game.RoundNumber, s.Round);
            EXPECT_EQ(Game.PlayerPoints, s.PlayerPoints);
            EXPECT_EQ(Game.ComputerPoints, s.ComputerPoints);
            EXPECT_EQ(Game.PlayerMatches, s.PlayerMatches);
            EXPECT_EQ(Game.ComputerMatches, s.ComputerMatches);
        }
    }
}

TEST_F(Rounds, MatchesAddUpOverARun) {
    for (char leaver : std::string("CCPPCPCBBB")) PlayRound(leaver);
    EXPECT_EQ(Game.PlayerMatches, 2);
    EXPECT_EQ(Game.ComputerMatches, 1);
    EXPECT_EQ(Game.RoundNumber, 0);
}

TEST_F(Rounds, BothOutInOneStepOfPlayScoreForBoth) {
    StartGame();
    Game.GameState = Playing;
    Game.IntroClock = 301;
    Game.Player.X = 49.3f;
    Game.Computer.X = -49.3f;
    Frame(31);
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.PlayerPoints, 1);
    EXPECT_EQ(Game.ComputerPoints, 1);
    EXPECT_EQ(Game.RoundNumber, 1);
}

TEST_F(Rounds, EscapeNeitherScoresNorResets) {
    StartGame();
    Game.GameState = Playing;
    Game.Player.X = 5;
    KeyDown(VK_ESCAPE);
    Frame(31);
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.NextState, MainMenu);
    EXPECT_EQ(Game.RoundNumber, 0);
    EXPECT_NEAR(Game.Player.X, 5, 0.01);
}

}  // namespace

// The rules a match is played by: the design's for one player against the computer, and the fair
// ones between two humans, side by side in one table per rule.
#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"

namespace {

Match MatchOf(SideDriver red) {
    Match match;
    SetDrivers(match, DrivenByPlayer, red);
    ResetRound(match, Arena());
    return match;
}

StepCommand Held(uint8_t flags, int turn = 0) {
    StepCommand command;
    command.Flags = flags;
    command.Turn = turn;
    return command;
}

TEST(FairRules, WhoDrivesDecidesTheRules) {
    struct Case {
        SideDriver Blue, Red;
        MatchRules Rules;
    };
    const Case cases[] = {
        {DrivenByPlayer, DrivenByComputer, DesignRules},
        {DrivenByPlayer, DrivenByPlayer, FairRules},
        {DrivenByDemo, DrivenByDemo, DesignRules},
    };
    for (const Case& c : cases) {
        Match match;
        SetDrivers(match, c.Blue, c.Red);
        EXPECT_EQ(match.Rules, c.Rules) << int(c.Blue) << " " << int(c.Red);
    }
}

// The design starts both vehicles pointing the same way (the computer turns at once); two humans
// start facing each other.
TEST(FairRules, TheRoundStartsFacingEachOtherBetweenTwoHumans) {
    for (SideDriver red : {DrivenByComputer, DrivenByPlayer}) {
        const Match match = MatchOf(red);
        const Vehicle& blue = match.Vehicles[BlueSide];
        const Vehicle& redVehicle = match.Vehicles[RedSide];
        EXPECT_EQ(blue.X, 20);
        EXPECT_EQ(blue.Heading, -180);
        EXPECT_EQ(redVehicle.X, -20);
        EXPECT_EQ(redVehicle.Heading, red == DrivenByPlayer ? 0 : 180);
        if (red == DrivenByPlayer) {
            // Each points at the other.
            EXPECT_NEAR(std::cos(blue.Heading * Pi / 180), -1, 1e-9);
            EXPECT_NEAR(std::cos(redVehicle.Heading * Pi / 180), 1, 1e-9);
        }
    }
}

// A bounce exchanges the velocities; the design pushes blue away from red, the fair rules move both
// by half of the push, about the point between them.
TEST(FairRules, ABounceMovesOneOrBoth) {
    struct Case {
        float BlueX, BlueZ, RedX, RedZ;
    };
    const Case cases[] = {{11, 0, 10, 0}, {10, 0.5f, 10, 0}, {3, 3, 3, 3}, {-4.2f, 7.1f, -3.5f, 6.3f}};
    for (const Case& c : cases) {
        for (SideDriver red : {DrivenByComputer, DrivenByPlayer}) {
            SCOPED_TRACE(::testing::Message() << c.BlueX << "," << c.BlueZ << " against " << c.RedX << "," << c.RedZ
                                              << (red == DrivenByPlayer ? ", fair" : ", design"));
            Match match = MatchOf(red);
            Vehicle& blue = match.Vehicles[BlueSide];
            Vehicle& redVehicle = match.Vehicles[RedSide];
            blue.X = c.BlueX, blue.Z = c.BlueZ, blue.Velocity.X = 0.3f;
            redVehicle.X = c.RedX, redVehicle.Z = c.RedZ, redVehicle.Velocity.Z = -0.2f;
            ASSERT_TRUE(BounceVehicles(match));
            EXPECT_NEAR(std::hypot(blue.X - redVehicle.X, blue.Z - redVehicle.Z), 1.75, 0.002);
            EXPECT_EQ(blue.Velocity.Z, -0.2f);
            EXPECT_EQ(redVehicle.Velocity.X, 0.3f);
            if (red == DrivenByComputer) {
                EXPECT_EQ(redVehicle.X, c.RedX);
                EXPECT_EQ(redVehicle.Z, c.RedZ);
            } else {
                // Both moved, by the same length, and the point between them stayed.
                EXPECT_NEAR((blue.X + redVehicle.X) / 2, (c.BlueX + c.RedX) / 2, 1e-5);
                EXPECT_NEAR((blue.Z + redVehicle.Z) / 2, (c.BlueZ + c.RedZ) / 2, 1e-5);
                EXPECT_NEAR(std::hypot(blue.X - c.BlueX, blue.Z - c.BlueZ),
                            std::hypot(redVehicle.X - c.RedX, redVehicle.Z - c.RedZ), 1e-5);
            }
        }
    }
}

// Before "GO!" the design lets the keys turn and the buttons drive (the mouse waits); between two
// humans nothing moves until the countdown has run out, then everything at once.
TEST(FairRules, NothingMovesBeforeGoBetweenTwoHumans) {
    struct Case {
        float Clock;
        SideDriver Red;
        bool KeysTurn, MouseTurns, Thrusts;
    };
    const Case cases[] = {
        {0, DrivenByComputer, true, false, true},   {300, DrivenByComputer, true, false, true},
        {301, DrivenByComputer, true, true, true},  {0, DrivenByPlayer, false, false, false},
        {300, DrivenByPlayer, false, false, false}, {301, DrivenByPlayer, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "clock " << c.Clock << (c.Red == DrivenByPlayer ? ", fair" : ", design"));
        Match match = MatchOf(c.Red);
        match.IntroClock = c.Clock;
        const StepCommand keys[2] = {Held(StepLeft | StepThrust), Held(StepRight | StepBrake)};
        StepMatch(match, keys, Arena());
        EXPECT_EQ(match.Vehicles[BlueSide].Heading, c.KeysTurn ? -182 : -180);
        EXPECT_EQ(match.Thrust[BlueSide], c.Thrusts);
        EXPECT_EQ(match.Brake[RedSide], c.Thrusts);
        EXPECT_EQ(match.Vehicles[BlueSide].Thrust.Magnitude > 0, c.Thrusts);

        Match mouse = MatchOf(c.Red);
        mouse.IntroClock = c.Clock;
        const StepCommand turns[2] = {Held(0, 7), Held(0, -7)};
        StepMatch(mouse, turns, Arena());
        EXPECT_EQ(mouse.Vehicles[BlueSide].Heading, c.MouseTurns ? -173 : -180);
    }
}

// The step in which a round ends: the design's red switches still act in it, as the computer's
// did; between two humans neither side's.
TEST(FairRules, TheRoundsLastStepDrivesNobodyBetweenTwoHumans) {
    for (SideDriver red : {DrivenByComputer, DrivenByPlayer}) {
        Match match = MatchOf(red);
        match.IntroClock = CountdownClock;
        match.Vehicles[BlueSide].X = 49.5f;  // outside
        const StepCommand thrust[2] = {Held(StepThrust), Held(StepThrust)};
        const uint8_t events = StepMatch(match, thrust, Arena());
        EXPECT_EQ(events, EventBlueOut | EventRoundEnded);
        EXPECT_EQ(match.Points[RedSide], 1);
        EXPECT_FALSE(match.Thrust[BlueSide]);
        EXPECT_EQ(match.Thrust[RedSide], red == DrivenByComputer);
    }
}

// A player away (left for the menu in the step's frame) drives nothing, and the round waits for them
// even when a vehicle is at the barrier; a demo never scores, it only shows who is out.
TEST(FairRules, NoRoundEndsWhileAPlayerIsAwayOrInADemo) {
    Match match = MatchOf(DrivenByComputer);
    match.Vehicles[RedSide].X = -49.5f;
    const StepCommand away[2] = {Held(StepThrust | StepAway), Held(StepThrust)};
    EXPECT_EQ(StepMatch(match, away, Arena()), EventRedOut);
    EXPECT_EQ(match.RoundNumber, 0);
    EXPECT_FALSE(match.Thrust[BlueSide]);
    EXPECT_TRUE(match.Thrust[RedSide]);

    Match demo = MatchOf(DrivenByComputer);
    SetDrivers(demo, DrivenByDemo, DrivenByDemo);
    demo.Vehicles[BlueSide].X = 49.5f;
    const StepCommand none[2] = {};
    EXPECT_EQ(StepMatch(demo, none, Arena()), EventBlueOut);
    EXPECT_EQ(demo.Points[RedSide], 0);
}

// The local game: after the round screen the next round of two players starts with its countdown;
// one player's goes on at once, as designed.
class FairRounds : public GameTest {};

TEST_F(FairRounds, EveryRoundOfTwoPlayersHasItsCountdown) {
    for (SideDriver red : {DrivenByComputer, DrivenByPlayer}) {
        ResetEverything();
        SetDrivers(Game.Match, DrivenByPlayer, red);
        Game.Match.IntroClock = CountdownClock;
        Game.GameState = RoundScreen;
        StartNextRound();
        EXPECT_EQ(Game.GameState, Playing);
        EXPECT_EQ(Game.Match.IntroClock, red == DrivenByPlayer ? 0 : CountdownClock);
    }
}

}  // namespace

// The computer opponent's decisions: target, heading, thrust, brake and the restart latch.
#include <cmath>

#include "game_fixture.h"

namespace {

class OpponentTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetPlayRound();
    }
    // The Computer moving at a speed (along a direction off the axes).
    void MoveAt(float speed) {
        Game.Match.Vehicles[RedSide].Velocity.X = speed * std::cos(0.3f);
        Game.Match.Vehicles[RedSide].Velocity.Z = speed * std::sin(0.3f);
    }
    // One decision: its memory and switches in the match, its heading in the red side's next command.
    void Decide() { RunOpponent(Game.Match, PlayArena(), Game.Pending[RedSide]); }
    float Speed() const { return std::hypot(Game.Match.Vehicles[RedSide].Velocity.X, Game.Match.Vehicles[RedSide].Velocity.Z); }
};

TEST_F(OpponentTest, FirstDecisionAfterAResetSteersAboutOneDegreeWithFullThrust) {
    Game.Match.Opponent.Brake = true;
    Decide();
    // At (-20, 0) the bearing is 0 (z is exactly 0); the near target lies 0.5 out at 45 degrees.
    const double c = 0.5 * std::cos(Pi / 4);
    EXPECT_NEAR(Game.Match.Opponent.Target.Magnitude, 0.5, 1e-6);
    EXPECT_NEAR(Game.Match.Opponent.Target.Heading, 45, 1e-6);
    EXPECT_NEAR(Game.Match.Opponent.Target.X, c, 1e-6);
    EXPECT_NEAR(Game.Match.Opponent.Target.Z, c, 1e-6);
    EXPECT_NEAR(ShownVehicle(RedSide).Heading, std::atan2(c, 20 + c) * 180 / Pi, 1e-4);
    EXPECT_NEAR(ShownVehicle(RedSide).Heading, 1.0, 0.01);
    EXPECT_TRUE(Game.Match.Opponent.Thrust);
    EXPECT_FALSE(Game.Match.Opponent.Brake);
    EXPECT_EQ(Game.Match.Opponent.Mode, Circling);
}

TEST_F(OpponentTest, TargetNearTheCentreWhenFarOutAndFarOutWhenNearTheCentre) {
    struct Case {
        float X, Z, Speed;
        float Distance, Bearing;  // of the target from the centre
    };
    // k = 0.9 at rest and 0.7 at top speed; G = 100.
    const Case cases[] = {
        {0, 0, 0, 45, 45},                        // r = 0: far target at bearing 0 + 45
        {10, 0, 0, 45, 45},                       // r = 10 <= 15: far
        {15, 0, 0, 45, 45},                       // exactly 0.3 of the radius: still far
        {15.01f, 0, 0, 0.9f * 100 / (9 * 15.01f), 45},
        {0, 30, 0.45f, 0.8f * 100 / (9 * 30), 45},  // on an axis: bearing 0
        {-10, -10, 0.45f, 0.8f * 50, -90},
    };
    for (const Case& c : cases) {
        ResetEverything();
        ResetPlayRound();
        Game.Match.Vehicles[RedSide].X = c.X;
        Game.Match.Vehicles[RedSide].Z = c.Z;
        MoveAt(c.Speed);
        Decide();
        EXPECT_NEAR(Game.Match.Opponent.Target.Magnitude, c.Distance, 1e-4) << c.X << "," << c.Z;
        EXPECT_NEAR(Game.Match.Opponent.Target.Heading, c.Bearing, 1e-4) << c.X << "," << c.Z;
        double heading = std::atan2(Game.Match.Opponent.Target.Z - c.Z, Game.Match.Opponent.Target.X - c.X) * 180 / Pi;
        EXPECT_NEAR(ShownVehicle(RedSide).Heading, heading, 1e-3) << c.X << "," << c.Z;
    }
}

TEST_F(OpponentTest, StopsJustAboveNinetyNinePercentOfTheLimit) {
    const float threshold = MaxSpeed * 0.99f;
    Game.Match.Vehicles[RedSide].Velocity.X = threshold;  // exactly the threshold, on the X axis
    Decide();
    EXPECT_EQ(Game.Match.Opponent.Mode, Circling);
    EXPECT_TRUE(Game.Match.Opponent.Thrust);

    Game.Match.Vehicles[RedSide].Velocity.X = std::nextafter(threshold, 1.0f);
    Decide();
    float heading = ShownVehicle(RedSide).Heading;
    // The stopping block acts in the same call.
    EXPECT_EQ(Game.Match.Opponent.Mode, Stopping);
    EXPECT_EQ(Game.Match.Opponent.Target.Magnitude, 0);
    EXPECT_TRUE(Game.Match.Opponent.Brake);
    EXPECT_FALSE(Game.Match.Opponent.Thrust);

    // While stopping the heading stays, wherever the vehicle goes.
    Game.Match.Vehicles[RedSide].X = 30;
    Game.Match.Vehicles[RedSide].Z = 12;
    MoveAt(0.5f);
    Decide();
    EXPECT_EQ(ShownVehicle(RedSide).Heading, heading);
    EXPECT_TRUE(Game.Match.Opponent.Brake);
}

TEST_F(OpponentTest, StoppingEndsBelowOneTenThousandthAndRestartLatchesBelowTwo) {
    struct Case {
        float Speed;
        int Mode;
        bool Thrust, Brake, Restart;
    };
    const Case cases[] = {
        {0.5f, Stopping, false, true, false},
        {0.0002f, Stopping, false, true, false},  // ThrustStep x 10 itself does not latch
        {0.00015f, Stopping, true, false, true},  // braking almost at rest: restart, full thrust
        {0.0001f, Stopping, true, false, true},   // exactly 0.0001 still brakes, so it latches
        {0.00009f, Circling, false, false, false},
        {0.0f, Circling, false, false, false},
    };
    for (const Case& c : cases) {
        ResetEverything();
        ResetPlayRound();
        Game.Match.Opponent.Mode = Stopping;
        Game.Match.Vehicles[RedSide].Velocity.X = c.Speed;
        Game.Match.Opponent.Thrust = false;
        Decide();
        EXPECT_EQ(Game.Match.Opponent.Mode, c.Mode) << c.Speed;
        EXPECT_EQ(Game.Match.Opponent.Thrust, c.Thrust) << c.Speed;
        EXPECT_EQ(Game.Match.Opponent.Brake, c.Brake) << c.Speed;
        EXPECT_EQ(Game.Match.Opponent.Restart, c.Restart) << c.Speed;
    }
}

TEST_F(OpponentTest, RestartHoldsFullThrustUntilAbove045EvenWhileStopping) {
    Game.Match.Opponent.Mode = Stopping;
    Game.Match.Opponent.Restart = true;
    for (float speed : {0.001f, 0.3f, 0.45f}) {
        MoveAt(speed);
        Game.Match.Vehicles[RedSide].Velocity.X = speed;
        Game.Match.Vehicles[RedSide].Velocity.Z = 0;
        Decide();
        EXPECT_TRUE(Game.Match.Opponent.Restart) << speed;
        EXPECT_TRUE(Game.Match.Opponent.Thrust) << speed;
        EXPECT_FALSE(Game.Match.Opponent.Brake) << speed;
    }
    Game.Match.Vehicles[RedSide].Velocity.X = 0.46f;
    Decide();
    EXPECT_FALSE(Game.Match.Opponent.Restart);
    // The call that clears it still gives thrust.
    EXPECT_TRUE(Game.Match.Opponent.Thrust);
    EXPECT_FALSE(Game.Match.Opponent.Brake);
    Decide();
    EXPECT_TRUE(Game.Match.Opponent.Brake);
}

TEST_F(OpponentTest, ThePlayersPlaceDoesNotEnterTheDecision) {
    Game.Match.Vehicles[RedSide].X = 12;
    Game.Match.Vehicles[RedSide].Z = -7;
    MoveAt(0.2f);
    Decide();
    float heading = ShownVehicle(RedSide).Heading;
    Game.Match.Vehicles[BlueSide].X = -30;
    Game.Match.Vehicles[BlueSide].Z = 44;
    Decide();
    EXPECT_EQ(ShownVehicle(RedSide).Heading, heading);
}

TEST_F(OpponentTest, ResetRoundResetsTheOpponentButNotTheTargetPoint) {
    Game.Match.Opponent.Mode = Stopping;
    Game.Match.Opponent.Restart = true;
    Game.Match.Opponent.Target = {1, 2, 3, 4};
    Game.Match.Opponent.Thrust = Game.Match.Opponent.Brake = true;
    ResetPlayRound();
    EXPECT_EQ(Game.Match.Opponent.Mode, Circling);
    EXPECT_FALSE(Game.Match.Opponent.Restart);
    EXPECT_EQ(Game.Match.Opponent.Target.Magnitude, 0);
    EXPECT_EQ(Game.Match.Opponent.Target.X, 1);
    EXPECT_EQ(Game.Match.Opponent.Target.Heading, 4);
    EXPECT_FALSE(Game.Match.Opponent.Thrust);
    EXPECT_FALSE(Game.Match.Opponent.Brake);
}

TEST_F(OpponentTest, DecidesEveryFrameOfPlayCountdownIncludedButNeverInADemo) {
    StartGame();
    Game.GameState = Playing;
    Game.Match.IntroClock = 0;
    Frame(0);  // no game step: the decision comes anyway
    EXPECT_TRUE(Game.Match.Opponent.Thrust);
    EXPECT_NEAR(ShownVehicle(RedSide).Heading, 1.0, 0.01);

    // The decision comes before the frame's game step, which already drives by it.
    ResetPlayRound();
    Frame(31);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].Thrust.Magnitude, ThrustStep, 1e-10);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].Thrust.Heading, 1.0, 0.01);

    ResetPlayRound();
    Game.GameState = DemoPlayback;
    for (int i = 0; i < 60; ++i) Game.DemoList.push_back(i % 6 == 2 ? "-20" : "0");
    Frame(0);
    EXPECT_FALSE(Game.Match.Opponent.Thrust);
}

// Left to itself in the game steps, the computer runs up to the limit, brakes to a standstill and
// starts again, round and round.
TEST_F(OpponentTest, CirclesStopsAndStartsAgain) {
    int stops = 0, restarts = 0;
    int previous = Game.Match.Opponent.Mode;
    float fastest = 0;
    for (int step = 0; step < 3000; ++step) {
        Decide();
        // The decision's heading taken as a step takes it.
        Game.Match.Vehicles[RedSide] = ShownVehicle(RedSide);
        Game.Pending[RedSide] = StepCommand();
        StepVehicle(Game.Match.Vehicles[RedSide], Game.Match.Opponent.Thrust, Game.Match.Opponent.Brake);
        fastest = std::max(fastest, Speed());
        if (previous == Circling && Game.Match.Opponent.Mode == Stopping) ++stops;
        if (previous == Stopping && Game.Match.Opponent.Mode == Circling) ++restarts;
        previous = Game.Match.Opponent.Mode;
    }
    EXPECT_GE(stops, 2);
    EXPECT_GE(restarts, 1);
    EXPECT_LE(fastest, MaxSpeed);
}

}  // namespace

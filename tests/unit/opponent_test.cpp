// The computer opponent's decisions: target, heading, thrust, brake and the restart latch.
#include <cmath>

#include "game_fixture.h"

namespace {

class OpponentTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetRound();
    }
    // The Computer moving at a speed (along a direction off the axes).
    void MoveAt(float speed) {
        Game.Computer.Velocity.X = speed * std::cos(0.3f);
        Game.Computer.Velocity.Z = speed * std::sin(0.3f);
    }
    float Speed() const { return std::hypot(Game.Computer.Velocity.X, Game.Computer.Velocity.Z); }
};

TEST_F(OpponentTest, FirstDecisionAfterAResetSteersAboutOneDegreeWithFullThrust) {
    Game.OpponentBrake = true;
    RunOpponent();
    // At (-20, 0) the bearing is 0 (z is exactly 0); the near target lies 0.5 out at 45 degrees.
    const double c = 0.5 * std::cos(Pi / 4);
    EXPECT_NEAR(Opponent.Target.Magnitude, 0.5, 1e-6);
    EXPECT_NEAR(Opponent.Target.Heading, 45, 1e-6);
    EXPECT_NEAR(Opponent.Target.X, c, 1e-6);
    EXPECT_NEAR(Opponent.Target.Z, c, 1e-6);
    EXPECT_NEAR(Game.Computer.Heading, std::atan2(c, 20 + c) * 180 / Pi, 1e-4);
    EXPECT_NEAR(Game.Computer.Heading, 1.0, 0.01);
    EXPECT_TRUE(Game.OpponentThrust);
    EXPECT_FALSE(Game.OpponentBrake);
    EXPECT_EQ(Opponent.Mode, Circling);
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
        ResetRound();
        Game.Computer.X = c.X;
        Game.Computer.Z = c.Z;
        MoveAt(c.Speed);
        RunOpponent();
        EXPECT_NEAR(Opponent.Target.Magnitude, c.Distance, 1e-4) << c.X << "," << c.Z;
        EXPECT_NEAR(Opponent.Target.Heading, c.Bearing, 1e-4) << c.X << "," << c.Z;
        double heading = std::atan2(Opponent.Target.Z - c.Z, Opponent.Target.X - c.X) * 180 / Pi;
        EXPECT_NEAR(Game.Computer.Heading, heading, 1e-3) << c.X << "," << c.Z;
    }
}

TEST_F(OpponentTest, StopsJustAboveNinetyNinePercentOfTheLimit) {
    const float threshold = MaxSpeed * 0.99f;
    Game.Computer.Velocity.X = threshold;  // exactly the threshold, on the X axis
    RunOpponent();
    EXPECT_EQ(Opponent.Mode, Circling);
    EXPECT_TRUE(Game.OpponentThrust);

    Game.Computer.Velocity.X = std::nextafter(threshold, 1.0f);
    RunOpponent();
    float heading = Game.Computer.Heading;
    // The stopping block acts in the same call.
    EXPECT_EQ(Opponent.Mode, Stopping);
    EXPECT_EQ(Opponent.Target.Magnitude, 0);
    EXPECT_TRUE(Game.OpponentBrake);
    EXPECT_FALSE(Game.OpponentThrust);

    // While stopping the heading stays, wherever the vehicle goes.
    Game.Computer.X = 30;
    Game.Computer.Z = 12;
    MoveAt(0.5f);
    RunOpponent();
    EXPECT_EQ(Game.Computer.Heading, heading);
    EXPECT_TRUE(Game.OpponentBrake);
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
        ResetRound();
        Opponent.Mode = Stopping;
        Game.Computer.Velocity.X = c.Speed;
        Game.OpponentThrust = false;
        RunOpponent();
        EXPECT_EQ(Opponent.Mode, c.Mode) << c.Speed;
        EXPECT_EQ(Game.OpponentThrust, c.Thrust) << c.Speed;
        EXPECT_EQ(Game.OpponentBrake, c.Brake) << c.Speed;
        EXPECT_EQ(Opponent.Restart, c.Restart) << c.Speed;
    }
}

TEST_F(OpponentTest, RestartHoldsFullThrustUntilAbove045EvenWhileStopping) {
    Opponent.Mode = Stopping;
    Opponent.Restart = true;
    for (float speed : {0.001f, 0.3f, 0.45f}) {
        MoveAt(speed);
        Game.Computer.Velocity.X = speed;
        Game.Computer.Velocity.Z = 0;
        RunOpponent();
        EXPECT_TRUE(Opponent.Restart) << speed;
        EXPECT_TRUE(Game.OpponentThrust) << speed;
        EXPECT_FALSE(Game.OpponentBrake) << speed;
    }
    Game.Computer.Velocity.X = 0.46f;
    RunOpponent();
    EXPECT_FALSE(Opponent.Restart);
    // The call that clears it still gives thrust.
    EXPECT_TRUE(Game.OpponentThrust);
    EXPECT_FALSE(Game.OpponentBrake);
    RunOpponent();
    EXPECT_TRUE(Game.OpponentBrake);
}

TEST_F(OpponentTest, ThePlayersPlaceDoesNotEnterTheDecision) {
    Game.Computer.X = 12;
    Game.Computer.Z = -7;
    MoveAt(0.2f);
    RunOpponent();
    float heading = Game.Computer.Heading;
    Game.Player.X = -30;
    Game.Player.Z = 44;
    RunOpponent();
    EXPECT_EQ(Game.Computer.Heading, heading);
}

TEST_F(OpponentTest, ResetRoundResetsTheOpponentButNotTheTargetPoint) {
    Opponent.Mode = Stopping;
    Opponent.Restart = true;
    Opponent.Target = {1, 2, 3, 4};
    Game.OpponentThrust = Game.OpponentBrake = true;
    ResetRound();
    EXPECT_EQ(Opponent.Mode, Circling);
    EXPECT_FALSE(Opponent.Restart);
    EXPECT_EQ(Opponent.Target.Magnitude, 0);
    EXPECT_EQ(Opponent.Target.X, 1);
    EXPECT_EQ(Opponent.Target.Heading, 4);
    EXPECT_FALSE(Game.OpponentThrust);
    EXPECT_FALSE(Game.OpponentBrake);
}

TEST_F(OpponentTest, DecidesEveryFrameOfPlayCountdownIncludedButNeverInADemo) {
    StartGame();
    Game.GameState = Playing;
    Game.IntroClock = 0;
    Frame(0);  // no game step: the decision comes anyway
    EXPECT_TRUE(Game.OpponentThrust);
    EXPECT_NEAR(Game.Computer.Heading, 1.0, 0.01);

    // The decision comes before the frame's game step, which already drives by it.
    ResetRound();
    Frame(31);
    EXPECT_NEAR(Game.Computer.Thrust.Magnitude, ThrustStep, 1e-10);
    EXPECT_NEAR(Game.Computer.Thrust.Heading, 1.0, 0.01);

    ResetRound();
    Game.GameState = DemoPlayback;
    for (int i = 0; i < 60; ++i) Game.DemoList.push_back(i % 6 == 2 ? "-20" : "0");
    Frame(0);
    EXPECT_FALSE(Game.OpponentThrust);
}

// Left to itself in the game steps, the computer runs up to the limit, brakes to a standstill and
// starts again, round and round.
TEST_F(OpponentTest, CirclesStopsAndStartsAgain) {
    int stops = 0, restarts = 0;
    int previous = Opponent.Mode;
    float fastest = 0;
    for (int step = 0; step < 3000; ++step) {
        RunOpponent();
        StepVehicle(Game.Computer, Game.OpponentThrust, Game.OpponentBrake);
        fastest = std::max(fastest, Speed());
        if (previous == Circling && Opponent.Mode == Stopping) ++stops;
        if (previous == Stopping && Opponent.Mode == Circling) ++restarts;
        previous = Opponent.Mode;
    }
    EXPECT_GE(stops, 2);
    EXPECT_GE(restarts, 1);
    EXPECT_LE(fastest, MaxSpeed);
}

}  // namespace

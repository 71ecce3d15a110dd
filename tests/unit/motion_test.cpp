// The motion law of one vehicle, the player's steering and turning, and the engine sounds.
#include <algorithm>
#include <cmath>

#include "game_fixture.h"

namespace {

using Motion = GameTest;

float SpeedOf(const Vehicle& vehicle) { return std::hypot(vehicle.Velocity.X, vehicle.Velocity.Z); }

// A vehicle at rest heading along +X, away from the axis so no direction falls back to 0.
Vehicle AtRest(float heading = 30) {
    Vehicle vehicle;
    vehicle.Heading = heading;
    return vehicle;
}

TEST_F(Motion, ThrustRampsUpLinearlyAndSpeedGrowsAsTheTriangleNumbers) {
    for (int n : {1, 2, 10, 100, 250}) {
        Vehicle vehicle = AtRest();
        for (int i = 0; i < n; ++i) StepVehicle(vehicle, true, false);
        EXPECT_NEAR(vehicle.Thrust.Magnitude, n * 2e-05, n * 1e-10) << n << " steps";
        // Each step adds the magnitude so far and friction takes one thrust step off.
        double expected = 2e-05 * n * (n - 1) / 2;
        EXPECT_NEAR(SpeedOf(vehicle), expected, 1e-6 + expected * 1e-4) << n << " steps";
        // Thrust and travel point along the heading.
        EXPECT_EQ(vehicle.Thrust.Heading, 30);
        if (n > 1) {
            EXPECT_NEAR(std::atan2(vehicle.Velocity.Z, vehicle.Velocity.X) * 180 / Pi, 30, 1e-3);
        }
    }
}

TEST_F(Motion, TheSpeedLimitComesAfterAbout300StepsAndHolds) {
    Vehicle vehicle = AtRest();
    int reached = 0;
    float longestMove = 0;
    for (int step = 1; step <= 1000; ++step) {
        float x = vehicle.X, z = vehicle.Z;
        StepVehicle(vehicle, true, false);
        longestMove = std::max(longestMove, std::hypot(vehicle.X - x, vehicle.Z - z));
        // Capped, the velocity left after a step is the limit less the friction.
        if (!reached && SpeedOf(vehicle) >= 0.9f - 2e-05f - 1e-6f) reached = step;
    }
    EXPECT_GE(reached, 295);
    EXPECT_LE(reached, 305);
    EXPECT_LE(longestMove, 0.9f + 1e-5f);
    EXPECT_NEAR(SpeedOf(vehicle), 0.9f - 2e-05f, 1e-6);
}

TEST_F(Motion, CoastingLosesOneThrustStepPerStep) {
    Vehicle vehicle = AtRest();
    vehicle.Velocity.X = 0.9f * std::cos(0.5f);
    vehicle.Velocity.Z = 0.9f * std::sin(0.5f);
    for (int i = 1; i <= 1000; ++i) {
        float before = SpeedOf(vehicle);
        StepVehicle(vehicle, false, false);
        // One thrust step, give or take the rounding of single precision near 0.9.
        ASSERT_NEAR(before - SpeedOf(vehicle), 2e-05, 2.5e-7) << "step " << i;
    }
    EXPECT_NEAR(SpeedOf(vehicle), 0.88, 1e-4);
    // Still heading the same way.
    EXPECT_NEAR(std::atan2(vehicle.Velocity.Z, vehicle.Velocity.X), 0.5, 1e-5);
}

TEST_F(Motion, BrakingFromTheLimitStopsWithin57Steps) {
    Vehicle vehicle = AtRest();
    vehicle.Velocity.X = 0.9f * std::cos(1.0f);
    vehicle.Velocity.Z = 0.9f * std::sin(1.0f);
    int steps = 0;
    while (SpeedOf(vehicle) > 0 && steps < 100) {
        StepVehicle(vehicle, false, true);
        ++steps;
    }
    EXPECT_EQ(steps, 57);
    // 0.9 less 0.016 per step: the last moving step still travelled 0.004.
    EXPECT_NEAR(vehicle.X, 0.9 * 57 * std::cos(1.0) - 0.016 * (56 * 57 / 2) * std::cos(1.0), 1e-3);
}

// One coasting step: the direction of travel falls back to 0 (+X) whenever a velocity component is
// exactly 0, so travel along an axis other than +X turns onto +X; and friction is not held at zero,
// so a vehicle at rest is left moving backwards by one thrust step.
TEST_F(Motion, DirectionFallsBackToPlusXOnEitherAxisAndFrictionGoesBelowZero) {
    struct Case {
        float Vx, Vz;      // velocity before the step
        float Dx, Dz;      // the move
        float NewVx, NewVz;  // velocity after the step
    };
    const float after = 0.5f - 2e-05f;
    const Case cases[] = {
        {0.5f, 0, 0.5f, 0, after, 0},
        {-0.5f, 0, 0.5f, 0, after, 0},
        {0, 0.5f, 0.5f, 0, after, 0},
        {0, -0.5f, 0.5f, 0, after, 0},
        {0.3f, -0.4f, 0.3f, -0.4f, 0.6f * after, -0.8f * after},
        {0, 0, 0, 0, -2e-05f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.Vx << "," << c.Vz);
        Vehicle vehicle = AtRest();
        vehicle.Velocity.X = c.Vx;
        vehicle.Velocity.Z = c.Vz;
        StepVehicle(vehicle, false, false);
        EXPECT_NEAR(vehicle.X, c.Dx, 1e-6);
        EXPECT_NEAR(vehicle.Z, c.Dz, 1e-6);
        EXPECT_NEAR(vehicle.Velocity.X, c.NewVx, 1e-7);
        EXPECT_NEAR(vehicle.Velocity.Z, c.NewVz, 1e-7);
    }
}

TEST_F(Motion, ReleasedThrustWindsDownAndBrakeDoesNotResetIt) {
    Vehicle vehicle = AtRest();
    for (int i = 0; i < 5; ++i) StepVehicle(vehicle, true, false);
    EXPECT_NEAR(vehicle.Thrust.Magnitude, 1e-4, 1e-9);
    StepVehicle(vehicle, false, false);
    EXPECT_NEAR(vehicle.Thrust.Magnitude, 8e-05, 1e-9);
    // Thrust and brake together: the ramp goes on, the brake sets the velocity.
    StepVehicle(vehicle, true, true);
    EXPECT_NEAR(vehicle.Thrust.Magnitude, 1e-4, 1e-9);
    EXPECT_EQ(SpeedOf(vehicle), 0.0f);
    for (int i = 0; i < 10; ++i) StepVehicle(vehicle, false, false);
    EXPECT_EQ(vehicle.Thrust.Magnitude, 0.0f);

    // A wind-down that overshoots below zero is put back to 0 by the brake in the same step.
    vehicle.Thrust.Magnitude = 0.5f * ThrustStep;
    StepVehicle(vehicle, false, false);
    EXPECT_LT(vehicle.Thrust.Magnitude, 0.0f);
    vehicle.Thrust.Magnitude = 0.5f * ThrustStep;
    StepVehicle(vehicle, false, true);
    EXPECT_EQ(vehicle.Thrust.Magnitude, 0.0f);
}

TEST_F(Motion, MouseTravelTurnsByWholeTenthsTruncatedTowardZero) {
    struct Case {
        int Travel;
        float Turn;
    };
    const Case cases[] = {{9, 0}, {-9, 0}, {10, 1}, {25, 2}, {-25, -2}, {-19, -1}, {0, 0}, {305, 30}};
    for (const Case& c : cases) {
        ResetEverything();
        StartGame();
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
        float heading = ShownVehicle(BlueSide).Heading;
        NullPlatform.CursorTravelX = c.Travel;
        UpdateGame();
        EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading + c.Turn) << "travel " << c.Travel;
        EXPECT_EQ(NullPlatform.CursorTravelX, 0);  // re-centred after the frame
    }
}

TEST_F(Motion, ArrowKeysTurnTwoDegreesPerGameStepAlsoDuringTheCountdown) {
    struct Case {
        bool AsyncLeft, TableLeft, AsyncRight, TableRight;
        float Turn;
    };
    const Case cases[] = {
        {true, false, false, false, -2}, {false, true, false, false, -2}, {false, false, true, false, 2},
        {false, false, false, true, 2},  {true, false, false, true, 0},   {false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        ResetEverything();
        StartGame();
        Game.GameState = Playing;
        Game.Match.IntroClock = 12;
        NullPlatform.AsyncKeys[VK_LEFT] = c.AsyncLeft;
        NullPlatform.AsyncKeys[VK_RIGHT] = c.AsyncRight;
        Input.KeyTable[VK_LEFT] = c.TableLeft;
        Input.KeyTable[VK_RIGHT] = c.TableRight;
        Input.LeftButtonDown = true;
        float heading = ShownVehicle(BlueSide).Heading;
        Frame(31);
        Frame(0);  // no game step in this frame: no second turn
        EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading + c.Turn);
        // The turn comes before the motion: that step's thrust already points the new way.
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].Thrust.Heading, heading + c.Turn);
        // The keys stay held: play does not consume them.
        EXPECT_EQ(Input.KeyTable[VK_LEFT], c.TableLeft);
    }
}

TEST_F(Motion, PlayerButtonsComeFromTheAsyncStateOrTheMessageFlags) {
    struct Case {
        bool AsyncLeft, FlagLeft, AsyncRight, FlagRight;
    };
    const Case cases[] = {{true, false, false, false}, {false, true, false, false}, {false, false, true, false},
                          {false, false, false, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        ResetEverything();
        NullPlatform.AsyncKeys[VK_LBUTTON] = c.AsyncLeft;
        NullPlatform.AsyncKeys[VK_RBUTTON] = c.AsyncRight;
        Input.LeftButtonDown = c.FlagLeft;
        Input.RightButtonDown = c.FlagRight;
        EXPECT_EQ(ActionHeld(ThrustAction, 0), c.AsyncLeft || c.FlagLeft);
        EXPECT_EQ(ActionHeld(BrakeAction, 0), c.AsyncRight || c.FlagRight);
    }
}

TEST_F(Motion, ButtonsDriveThePlayerInPlayButNotInADemo) {
    StartGame();
    Game.GameState = Playing;
    Input.LeftButtonDown = true;
    Frame(31);
    EXPECT_NEAR(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, ThrustStep, 1e-10);

    Game.GameState = DemoPlayback;
    for (int i = 0; i < 60; ++i) Game.DemoList.push_back(i % 6 == 4 ? "20" : "0");
    Frame(31);
    EXPECT_NEAR(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, 0, 1e-10);
}

TEST_F(Motion, EngineSoundsFollowTheButtonsInTheirOrder) {
    struct Case {
        bool OpponentThrust, PlayerThrust, OpponentBrake, PlayerBrake;
        std::vector<std::string> Sounds;
    };
    const std::string position = "SetEffectPosition 3 -90";
    const Case cases[] = {
        {false, false, false, false, {position, "PlayPositionalEffect Hover.wav", "ReplayEffect"}},
        {true, true, false, false,
         {position, "PlayPositionalEffect Hover.wav", "ReplayEffect", "PlayPositionalEffect accel.wav",
          "ReplayEffect"}},
        {false, true, false, true,
         {position, "PlayPositionalEffect Hover.wav", "ReplayEffect", "ReplayEffect", "ReplayEffect"}},
        {false, false, true, true,
         {position, "PlayPositionalEffect Hover.wav", "ReplayEffect", "PlayPositionalEffect Brake.wav",
          "ReplayEffect"}},
    };
    for (const Case& c : cases) {
        ResetEverything();
        // The player 3 to the right (+X) of the computer, heading -180.
        Game.Match.Vehicles[BlueSide].X = 3;
        Game.Match.Vehicles[BlueSide].Z = 0.0f;
        Game.Match.Vehicles[BlueSide].Heading = -180;
        auto sound = [&] {
            UpdateEngineSounds(Game.Match.Vehicles[BlueSide], Game.Match.Vehicles[RedSide],
                               {c.PlayerThrust, c.PlayerBrake}, {c.OpponentThrust, c.OpponentBrake}, false);
        };
        NullPlatform.Clock = 1000;
        sound();
        EXPECT_EQ(NullPlatform.SoundLog, c.Sounds);
        EXPECT_EQ(Game.LastSoundTime, 1000);
        // Not again until the clock has moved on.
        sound();
        EXPECT_EQ(NullPlatform.SoundLog.size(), c.Sounds.size());
        NullPlatform.Clock += 1;
        sound();
        EXPECT_EQ(NullPlatform.SoundLog.size(), 2 * c.Sounds.size());
    }
}

TEST_F(Motion, EngineSoundsOnlyInPlayAfterTheCountdown) {
    struct Case {
        int State;
        float IntroClock;
        bool Sounds;
    };
    const Case cases[] = {{Playing, 301, true}, {Playing, 300, false}, {DemoPlayback, 301, false}};
    for (const Case& c : cases) {
        ResetEverything();
        StartGame();
        Game.GameState = c.State;
        Game.Match.IntroClock = c.IntroClock;
        for (int i = 0; i < 60; ++i) Game.DemoList.push_back(i % 6 == 4 ? "20" : "0");
        NullPlatform.Clock = 5;
        NullPlatform.SoundLog.clear();
        UpdateGame();
        bool hover = false;
        for (const std::string& sound : NullPlatform.SoundLog) hover |= sound == "PlayPositionalEffect Hover.wav";
        EXPECT_EQ(hover, c.Sounds) << "state " << c.State << " clock " << c.IntroClock;
    }
}

TEST_F(Motion, SetThrustVectorBuildsTheVectorFromTheMagnitude) {
    ThrustVector thrust;
    thrust.Magnitude = 2;
    SetThrustVector(thrust, 90);
    EXPECT_EQ(thrust.Heading, 90);
    EXPECT_NEAR(thrust.X, 0, 1e-6);
    EXPECT_NEAR(thrust.Z, 2, 1e-6);
    SetThrustVector(thrust, -135);
    EXPECT_NEAR(thrust.X, -std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(thrust.Z, -std::sqrt(2.0), 1e-6);
}

TEST_F(Motion, BearingIsZeroOnEitherAxis) {
    EXPECT_EQ(Bearing(-5, 0), 0);
    EXPECT_EQ(Bearing(0, -5), 0);
    EXPECT_EQ(Bearing(0, 0), 0);
    EXPECT_NEAR(Bearing(-1, -1), -135, 1e-4);
    EXPECT_NEAR(Bearing(1, 1), 45, 1e-4);
}

}  // namespace

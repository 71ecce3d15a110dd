// Touching vehicles bounce; a vehicle that reaches the barrier is out.
#include <cmath>

#include "game_fixture.h"

namespace {

class Collision : public GameTest {
protected:
    // Both vehicles placed; the Computer stands at c, the Player at p, with distinct velocities.
    void Place(float cx, float cz, float px, float pz) {
        Game.Match.Vehicles[RedSide].X = cx;
        Game.Match.Vehicles[RedSide].Z = cz;
        Game.Match.Vehicles[BlueSide].X = px;
        Game.Match.Vehicles[BlueSide].Z = pz;
        Game.Match.Vehicles[BlueSide].Velocity.X = 0.3f;
        Game.Match.Vehicles[BlueSide].Velocity.Z = -0.1f;
        Game.Match.Vehicles[RedSide].Velocity.X = -0.2f;
        Game.Match.Vehicles[RedSide].Velocity.Z = 0.05f;
    }
    // A bounce of the rules called here, or one the game's step played.
    bool bounced = false;
    bool Bounced() const {
        return bounced || (!NullPlatform.SoundLog.empty() && NullPlatform.SoundLog.back() == "PlayEffect Bounce.wav");
    }
};

TEST_F(Collision, TouchingAtExactly175BouncesAndTheGapIsKept) {
    Place(10, 5, 11.75f, 5);  // along +X, 1.75 apart
    bounced = BounceVehicles(Game.Match);
    EXPECT_TRUE(Bounced());
    EXPECT_FLOAT_EQ(Game.Match.Vehicles[BlueSide].X, 11.75f);
    EXPECT_FLOAT_EQ(Game.Match.Vehicles[BlueSide].Z, 5);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Velocity.X, -0.2f);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Velocity.Z, 0.05f);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].Velocity.X, 0.3f);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].Velocity.Z, -0.1f);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].X, 10);  // the computer is never moved
}

TEST_F(Collision, At176NothingHappens) {
    Place(0, 0, 1.76f, 0);
    bounced = BounceVehicles(Game.Match);
    EXPECT_FALSE(Bounced());
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 1.76f);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Velocity.X, 0.3f);
}

TEST_F(Collision, PushOutDirectionAndLength) {
    struct Case {
        float Px, Pz;      // the Player's place relative to the Computer at (4, -3)
        float Ox, Oz;      // where it ends up, relative again
    };
    const float pushed = 1.75f;
    const float diagonal = pushed / std::sqrt(2.0f);
    const Case cases[] = {
        {0, 0, pushed, 0},              // the same point: along +X
        {0, 1.0f, pushed, 0},           // head-on along Z, dx exactly 0: put on the +X side
        {0, -1.0f, pushed, 0},
        {-1.0f, 0, pushed, 0},          // along -X, dz exactly 0: the angle falls back to 0 as well
        {0.5f, 0.5f, diagonal, diagonal},
        {-0.3f, -0.3f, -diagonal, -diagonal},
    };
    for (const Case& c : cases) {
        ResetEverything();
        Place(4, -3, 4 + c.Px, -3 + c.Pz);
        bounced = BounceVehicles(Game.Match);
        EXPECT_TRUE(Bounced());
        EXPECT_NEAR(Game.Match.Vehicles[BlueSide].X - 4, c.Ox, 0.0015) << c.Px << "," << c.Pz;
        EXPECT_NEAR(Game.Match.Vehicles[BlueSide].Z + 3, c.Oz, 0.0015) << c.Px << "," << c.Pz;
        // The push-out stops at the first step of 0.001 that reaches the contact length.
        float gap = std::hypot(Game.Match.Vehicles[BlueSide].X - 4, Game.Match.Vehicles[BlueSide].Z + 3);
        EXPECT_GE(gap, 1.75f - 1e-4f);
        EXPECT_LT(gap, 1.751f + 1e-4f);
    }
}

TEST_F(Collision, PushApartStepsInThousandths) {
    float ox = 0, oz = 0;
    PushApart(1.2345f, 0.5f, 3.5f, ox, oz);
    float length = std::hypot(ox, oz);
    EXPECT_GE(length, 1.75f);
    EXPECT_LT(length, 1.751f);
    // The start length 1.3319 plus 419 thousandths: 1.7509, not 1.75 itself.
    float start = std::hypot(1.2345f, 0.5f);
    EXPECT_NEAR(length, start + 0.419, 1e-4);
    EXPECT_NEAR(std::atan2(oz, ox), std::atan2(0.5, 1.2345), 1e-5);
}

TEST_F(Collision, BarrierTestAtTheEdgeOfTheArena) {
    struct Case {
        float Ax, Az, Bx, Bz, Grid;
        bool Outside;
    };
    const Case cases[] = {
        {49.25f, 0, 0, 0, 100, false}, {49.26f, 0, 0, 0, 100, true},  {0, 0, 0, -49.25f, 100, false},
        {0, 0, 0, -49.26f, 100, true}, {0, 0, 0, 0, 100, false},      {0, 0, 0, 0, 1.5f, false},
        {20, 0, -20, 0, 100, false},   {34.8f, 34.8f, 0, 0, 100, false}, {34.9f, 34.9f, 0, 0, 100, true},
        {29.25f, 0, 0, 0, 60, false},  {29.3f, 0, 0, 0, 60, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VehicleOutside(c.Ax, c.Az, c.Bx, c.Bz, 1.5f, c.Grid), c.Outside)
            << "(" << c.Ax << "," << c.Az << ") (" << c.Bx << "," << c.Bz << ") grid " << c.Grid;
    }
}

TEST_F(Collision, TheBarrierTestSeesThePlayerWhereTheBouncePutIt) {
    StartGame();
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    // Both inside before the step; the push-out carries the Player past 49.25.
    Place(48.2f, 0.001f, 48.7f, 0.501f);
    ASSERT_FALSE(VehicleOutside(48.7f, 0.501f, 48.2f, 0.001f, 1.5f, 100));
    Game.Match.Vehicles[BlueSide].Velocity = {};
    Game.Match.Vehicles[RedSide].Velocity = {};
    Frame(31);
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.Match.Points[RedSide], 1);
    EXPECT_EQ(Game.Match.Points[BlueSide], 0);
}

TEST_F(Collision, DemoPlaybackBouncesTooAndAVehicleOutsideEndsTheDemo) {
    StartGame();
    Game.GameState = DemoPlayback;
    const char* record[] = {"0", "0", "-10", "1", "-9", "1.5"};  // touching
    for (int i = 0; i < 60; ++i) Game.DemoList.push_back(record[i % 6]);
    Frame(31);
    EXPECT_TRUE(Bounced());
    EXPECT_EQ(Game.GameState, DemoPlayback);

    Game.DemoList.Replace(Game.DemoLine + 2, "-49.3");
    Frame(31);
    EXPECT_EQ(Game.GameState, LeavingDemo);
    EXPECT_TRUE(Game.DemoList.empty());
}

}  // namespace

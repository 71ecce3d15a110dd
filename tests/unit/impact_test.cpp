// The impacts the game lets the player feel (a pad's rumble): a bump when the vehicles touch in play,
// a longer one when the player's own vehicle meets the barrier; nothing in a demo.
#include <vector>

#include "game_fixture.h"

namespace {

class Impacts : public GameTest {};

TEST_F(Impacts, VehiclesTouchingBumpOnlyInPlay) {
    struct Case {
        int State;
        std::vector<ImpactKind> Felt;
    };
    const Case cases[] = {
        {Playing, {VehicleBump}},
        {DemoPlayback, {}},
    };
    for (const Case& c : cases) {
        ResetEverything();
        Game.GameState = c.State;
        Game.Match.Vehicles[RedSide].X = 10;
        Game.Match.Vehicles[BlueSide].X = 11;  // closer than 1.75: touching
        RunGameStep();
        EXPECT_EQ(NullPlatform.Impacts, c.Felt) << "state " << c.State;
    }
}

TEST_F(Impacts, OnlyThePlayerAtTheBarrierIsFelt) {
    struct Case {
        const char* Name;
        float PlayerX, ComputerX;
        std::vector<ImpactKind> Felt;
    };
    const Case cases[] = {
        {"the player out", 49.5f, 0, {BarrierTouch}},
        {"the computer out", 0, -49.5f, {}},
        {"both out", 49.5f, -49.5f, {BarrierTouch}},
    };
    for (const Case& c : cases) {
        ResetEverything();
        Game.GameState = Playing;
        Game.Match.Vehicles[BlueSide].X = c.PlayerX;
        Game.Match.Vehicles[RedSide].X = c.ComputerX;
        RunGameStep();
        EXPECT_EQ(NullPlatform.Impacts, c.Felt) << c.Name;
    }
}

// Through the real loop: the game step of play finds the touch and then the barrier.
TEST_F(Impacts, TheGameStepSignalsABumpAndTheBarrier) {
    EnterPlay(true);
    NullPlatform.Impacts.clear();
    Game.Match.Vehicles[RedSide].X = 0;
    Game.Match.Vehicles[RedSide].Z = 0;
    Game.Match.Vehicles[BlueSide].X = 1;
    Game.Match.Vehicles[BlueSide].Z = 1;
    Frame(32);
    ASSERT_FALSE(NullPlatform.Impacts.empty());
    EXPECT_EQ(NullPlatform.Impacts.front(), VehicleBump);
    NullPlatform.Impacts.clear();
    Game.Match.Vehicles[BlueSide].X = 49.9f;
    Frame(32);
    EXPECT_EQ(NullPlatform.Impacts, std::vector<ImpactKind>{BarrierTouch});
    EXPECT_EQ(Game.GameState, LeavingPlay);
}

}  // namespace

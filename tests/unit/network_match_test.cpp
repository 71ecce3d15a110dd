// The network match's step and record: the one game step from two players' commands by the fair
// rules between two humans, paced in steps; the record saved, restored and checksummed by value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>

#include "game/network_match.h"
#include "game_fixture.h"

namespace {

// A command: what is held, the turn, and the count of presses on the round screen so far.
StepCommand Command(uint8_t flags, int turn = 0, uint8_t presses = 0) {
    StepCommand command;
    command.Flags = flags;
    command.Turn = static_cast<int16_t>(turn);
    command.Presses = presses;
    return command;
}

void Steps(MatchRecord& match, StepCommand host, StepCommand guest, int steps = 1) {
    StepCommand commands[2] = {host, guest};
    for (int i = 0; i < steps; ++i) RunMatchStep(match, commands);
}

// The step of the default TIME: 32 a second, two ticks of the clock each.
constexpr int64_t DefaultStep = 31250;
// Steps of that interval in the countdown (301 ticks), in the fade after a round (100 ticks) and
// before the round screen takes presses (64 ticks).
constexpr int CountdownSteps = 151;
constexpr int RoundOverSteps = 50;
constexpr int RoundScreenHoldSteps = 32;

class NetworkMatchTest : public GameTest {};

TEST_F(NetworkMatchTest, StartsAtTheRoundResetWithTheCountdownAtZero) {
    MatchRecord match = StartMatch(100, DefaultStep);
    EXPECT_EQ(match.Phase, MatchCountdown);
    EXPECT_EQ(match.GameState, Playing);
    EXPECT_EQ(match.Match.IntroClock, 0);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].X, 20);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].Heading, -180);
    EXPECT_EQ(match.Match.Vehicles[RedSide].X, -20);
    EXPECT_EQ(match.Match.Vehicles[RedSide].Heading, 0);  // facing the host's vehicle
    EXPECT_EQ(match.Match.Rules, FairRules);
    EXPECT_EQ(match.Match.RippleRadius[3], -191);
    EXPECT_EQ(match.Match.MatchesWon[BlueSide] + match.Match.MatchesWon[RedSide] + match.Match.RoundNumber, 0);
}

TEST_F(NetworkMatchTest, TheHostsArenaIsPlayedAndTheLocalSettingLeftAlone) {
    Settings.GridSize = 60;
    MatchRecord match = StartMatch(200, DefaultStep);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].X, 40);
    Steps(match, Command(0), Command(0), 5);
    EXPECT_EQ(Settings.GridSize, 60);
    // At 45 from the centre a vehicle is inside an arena of 200, outside one of 60.
    match.Match.Vehicles[BlueSide].X = 45;
    Steps(match, Command(0), Command(0));
    EXPECT_EQ(match.Phase, MatchCountdown);
}

// Each side's controls drive its own vehicle: the host blue, the guest red; nothing before "GO!".
TEST_F(NetworkMatchTest, EachSideDrivesItsOwnVehicle) {
    MatchRecord match = StartMatch(100, DefaultStep);
    Steps(match, Command(StepThrust | StepLeft, 5), Command(StepBrake | StepRight, -5), CountdownSteps);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].Heading, -180);
    EXPECT_EQ(match.Match.Vehicles[RedSide].Heading, 0);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].Thrust.Magnitude, 0);
    EXPECT_FALSE(match.Match.Thrust[BlueSide]);
    Steps(match, Command(StepThrust | StepLeft), Command(StepBrake | StepRight), 3);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].Heading, -186);
    EXPECT_EQ(match.Match.Vehicles[RedSide].Heading, 6);
    EXPECT_FLOAT_EQ(match.Match.Vehicles[BlueSide].Thrust.Magnitude, 3 * ThrustStep);
    EXPECT_EQ(match.Match.Vehicles[RedSide].Thrust.Magnitude, 0);
    EXPECT_TRUE(match.Match.Thrust[BlueSide]);
    EXPECT_TRUE(match.Match.Brake[RedSide]);
    EXPECT_FALSE(match.Match.Thrust[RedSide]);
}

// Between two humans neither the mouse nor the keys turn before the countdown has run out; then
// both at once.
TEST_F(NetworkMatchTest, NothingTurnsBeforeTheCountdownHasRunOut) {
    MatchRecord match = StartMatch(100, DefaultStep);
    Steps(match, Command(StepLeft, 5), Command(StepRight, -5), CountdownSteps);
    EXPECT_EQ(match.Phase, MatchRacing);
    EXPECT_EQ(match.Match.IntroClock, 301);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].Heading, -180);
    EXPECT_EQ(match.Match.Vehicles[RedSide].Heading, 0);
    Steps(match, Command(StepLeft, 5), Command(StepRight, -5));
    EXPECT_EQ(match.Match.Vehicles[BlueSide].Heading, -177);
    EXPECT_EQ(match.Match.Vehicles[RedSide].Heading, -3);
}

// A round ends at the barrier, the scene fades for its steps, the round screen takes presses after
// a second and waits for both players, and the next round starts from the start positions with its
// countdown.
TEST_F(NetworkMatchTest, ARoundEndsWaitsForBothPlayersAndStartsAgain) {
    MatchRecord match = StartMatch(100, DefaultStep);
    Steps(match, Command(0), Command(0), CountdownSteps);
    match.Match.Vehicles[RedSide].X = -49.3f;  // beyond 49.25: outside
    Steps(match, Command(StepThrust), Command(StepThrust));
    EXPECT_EQ(match.Events, EventRoundEnded | EventRedOut);
    EXPECT_EQ(match.Phase, MatchRoundOver);
    EXPECT_EQ(match.GameState, LeavingPlay);
    EXPECT_EQ(match.Match.Points[BlueSide], 1);
    EXPECT_EQ(match.Match.LastRound.RoundNumber, 1);
    EXPECT_FALSE(match.Match.Thrust[BlueSide]);  // commands no longer act after the end in the same step

    // Presses during the fade count for nothing.
    MatchRecord frozen = match;
    Steps(match, Command(StepThrust, 0, 1), Command(0, 0, 1), RoundOverSteps - 1);
    EXPECT_EQ(match.Match.Vehicles[BlueSide].X, frozen.Match.Vehicles[BlueSide].X);
    EXPECT_EQ(match.Phase, MatchRoundOver);
    Steps(match, Command(0, 0, 1), Command(0, 0, 1));
    EXPECT_EQ(match.Phase, MatchWaiting);
    EXPECT_EQ(match.GameState, RoundScreen);
    EXPECT_EQ(match.Match.Vehicles[RedSide].X, -20);

    // A press before the screen has shown for a second counts for nothing.
    Steps(match, Command(0, 0, 2), Command(0, 0, 2), RoundScreenHoldSteps - 1);
    EXPECT_FALSE(match.Ready[HostSide] || match.Ready[GuestSide]);
    Steps(match, Command(0, 0, 2), Command(0, 0, 2));

    // A press is a count that moves on: the same count again, however often it comes (a guess, a
    // packet twice), is no press. One player is not enough; the other's press starts the round.
    Steps(match, Command(0, 0, 3), Command(0, 0, 2));
    EXPECT_TRUE(match.Ready[HostSide]);
    Steps(match, Command(0, 0, 3), Command(0, 0, 2), 10);
    EXPECT_FALSE(match.Ready[GuestSide]);
    EXPECT_EQ(match.Phase, MatchWaiting);
    Steps(match, Command(0, 0, 3), Command(0, 0, 3));
    EXPECT_EQ(match.Phase, MatchCountdown);
    EXPECT_EQ(match.Events, EventRoundStarted);
    EXPECT_EQ(match.GameState, Playing);
    EXPECT_EQ(match.Match.IntroClock, 0);
    EXPECT_FALSE(match.Ready[HostSide]);
}

TEST_F(NetworkMatchTest, TouchingVehiclesBounceAsAnEventWithoutASound) {
    MatchRecord match = StartMatch(100, DefaultStep);
    match.Match.Vehicles[BlueSide].X = 1;
    match.Match.Vehicles[RedSide].X = 0;
    match.Match.Vehicles[RedSide].Z = 0.5f;
    Steps(match, Command(0), Command(0));
    EXPECT_TRUE(match.Events & EventBounce);
    EXPECT_TRUE(NullPlatform.SoundLog.empty());
    EXPECT_TRUE(NullPlatform.Impacts.empty());
}

TEST_F(NetworkMatchTest, RestoringASavedStepRunsTheSameAgain) {
    MatchRecord match = StartMatch(100, DefaultStep);
    Steps(match, Command(StepThrust, 0), Command(StepThrust | StepLeft, 0), 350);
    MatchRecord saved = match;
    Steps(match, Command(StepThrust, 3), Command(StepBrake, -2), 40);
    MatchRecord again = saved;
    Steps(again, Command(StepThrust, 3), Command(StepBrake, -2), 40);
    EXPECT_EQ(NetMatchChecksum(again), NetMatchChecksum(match));
    EXPECT_EQ(std::memcmp(&again.Match.Vehicles[BlueSide], &match.Match.Vehicles[BlueSide], sizeof match.Match.Vehicles[BlueSide]), 0);
}

// Every field counts in the checksum; the padding between fields does not.
TEST_F(NetworkMatchTest, TheChecksumCoversEveryFieldAndNoPadding) {
    MatchRecord base = StartMatch(100, DefaultStep);
    const uint64_t sum = NetMatchChecksum(base);
    const std::vector<std::function<void(MatchRecord&)>> changes = {
        [](MatchRecord& m) { m.Step += 1; },
        [](MatchRecord& m) { m.Phase = MatchRacing; },
        [](MatchRecord& m) { m.PhaseSteps += 1; },
        [](MatchRecord& m) { m.Ready[1] = true; },
        [](MatchRecord& m) { m.Events = EventBounce; },
        [](MatchRecord& m) { m.GridSize = 101; },
        [](MatchRecord& m) { m.GameState = RoundScreen; },
        [](MatchRecord& m) { m.Match.IntroClock = 1; },
        [](MatchRecord& m) { m.Match.Vehicles[BlueSide].Velocity.Z = 1e-30f; },
        [](MatchRecord& m) { m.Match.Vehicles[RedSide].Thrust.Heading = 1; },
        [](MatchRecord& m) { m.Match.Vehicles[RedSide].Heading = 180.00002f; },
        [](MatchRecord& m) { m.Match.Brake[RedSide] = true; },
        [](MatchRecord& m) { m.Match.Thrust[BlueSide] = true; },
        [](MatchRecord& m) { m.Match.Points[RedSide] = 1; },
        [](MatchRecord& m) { m.Match.MatchesWon[BlueSide] = 1; },
        [](MatchRecord& m) { m.Match.RippleRadius[2] += 1; },
        [](MatchRecord& m) { m.Match.LastRound.Match = MatchDrawn; },
        [](MatchRecord& m) { m.Match.LastRound.Scored[RedSide] = true; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        MatchRecord changed = base;
        changes[i](changed);
        EXPECT_NE(NetMatchChecksum(changed), sum) << "change " << i;
    }
    // The same values in storage whose padding holds other bytes.
    alignas(MatchRecord) unsigned char storage[sizeof(MatchRecord)];
    std::memset(storage, 0xA5, sizeof storage);
    MatchRecord* copy = new (storage) MatchRecord(base);
    EXPECT_EQ(NetMatchChecksum(*copy), sum);
    copy->~MatchRecord();
}

TEST_F(NetworkMatchTest, TheFloatFingerprintIsTheSameOnEveryCall) {
    // The rules are pure: the run inside the fingerprint leaves the game record alone.
    Game.Match.Vehicles[BlueSide].X = 7;
    uint64_t first = FloatFingerprint();
    EXPECT_EQ(FloatFingerprint(), first);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 7);
}

}  // namespace

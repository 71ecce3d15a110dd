// Golden logs: scripted matches played through the real frame loop, each game step's match summed
// and compared with a log kept in tests/unit/golden/. A change of the rules, of their order or of
// how the frames feed the step shows here as the first step that differs.
// QUORVANE_WRITE_GOLDEN=1 writes the logs afresh instead of comparing (and fails, so that a run
// that wrote them is never taken for a pass).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/demo_lines.h"
#include "game_fixture.h"
#include "datagen/datagen.h"

namespace {

// FNV-1a over the values a match holds, floats by their bits.
struct Sum {
    uint64_t Value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            Value ^= bytes[i];
            Value *= 1099511628211ull;
        }
    }
    void Int(int value) { Bytes(&value, sizeof value); }
    void Float(float value) { Bytes(&value, sizeof value); }
    void Vehicle(const ::Vehicle& v) {
        for (float f : {v.X, v.Z, v.Heading, v.Thrust.X, v.Thrust.Z, v.Thrust.Magnitude, v.Thrust.Heading, v.Velocity.X,
                        v.Velocity.Z})
            Float(f);
    }
};

// What the design's match holds after a step: both vehicles, the computer's switches and memory,
// points, rounds, won matches, the clock, the ripples, the last round and the screen.
uint64_t StepDigest() {
    Sum sum;
    sum.Vehicle(Game.Match.Vehicles[BlueSide]);
    sum.Vehicle(Game.Match.Vehicles[RedSide]);
    const Match& match = Game.Match;
    // The red side's switches as its last step drove it: the computer's, or player 2's.
    sum.Int(match.Thrust[RedSide]);
    sum.Int(match.Brake[RedSide]);
    sum.Int(match.Opponent.Mode);
    sum.Int(match.Opponent.Restart);
    sum.Float(match.Opponent.Target.X);
    sum.Float(match.Opponent.Target.Z);
    sum.Float(match.Opponent.Target.Magnitude);
    for (int value : {Game.Match.Points[BlueSide], Game.Match.Points[RedSide], Game.Match.RoundNumber, Game.Match.MatchesWon[BlueSide],
                      Game.Match.MatchesWon[RedSide], Game.GameState})
        sum.Int(value);
    sum.Float(Game.Match.IntroClock);
    for (int radius : Game.Match.RippleRadius) sum.Int(radius);
    const RoundOutcome& round = Game.Match.LastRound;
    for (int value : {round.RoundNumber, static_cast<int>(round.Scored[BlueSide]), static_cast<int>(round.Scored[RedSide]),
                      round.Points[BlueSide], round.Points[RedSide], static_cast<int>(round.Match)})
        sum.Int(value);
    return sum.Value;
}

bool MatchDecided() { return Game.Match.MatchesWon[BlueSide] + Game.Match.MatchesWon[RedSide] > 0; }

float WrapDegrees(float angle) {
    while (angle > 180) angle -= 360;
    while (angle <= -180) angle += 360;
    return angle;
}

float BearingTo(const Vehicle& from, const Vehicle& to) {
    return static_cast<float>(std::atan2(to.Z - from.Z, to.X - from.X) * 180 / Pi);
}

class Golden : public GameTest {
protected:
    // The log as lines "step digest", one per game step run, after a first line naming the scenario.
    std::vector<std::string> Log;
    int32_t SeenStepTime = -1;

    void Begin(const std::string& name) {
        Log.clear();
        Log.push_back("# " + name);
        SeenStepTime = Game.LastStepTime;
    }

    // One frame; a game step that ran in it is logged.
    void LoggedFrame(int32_t clockStep) {
        Frame(clockStep);
        if (Game.LastStepTime != SeenStepTime) {
            SeenStepTime = Game.LastStepTime;
            char line[48];
            std::snprintf(line, sizeof line, "%zu %016llx", Log.size(), static_cast<unsigned long long>(StepDigest()));
            Log.push_back(line);
        }
    }

    void Note(const std::string& what) { Log.push_back("# " + what); }

    void Compare(const std::string& file) {
        const std::string path = std::string(SOURCE_DIR) + "/tests/unit/golden/" + file;
        const char* write = std::getenv("QUORVANE_WRITE_GOLDEN");
        if (write && std::strcmp(write, "1") == 0) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (const std::string& line : Log) out << line << '\n';
            FAIL() << "wrote " << path << " (" << Log.size() << " lines)";
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << "no golden log " << path;
        std::vector<std::string> expected;
        for (std::string line; std::getline(in, line);) expected.push_back(line);
        const size_t common = std::min(expected.size(), Log.size());
        for (size_t i = 0; i < common; ++i)
            ASSERT_EQ(Log[i], expected[i]) << file << ": line " << i + 1 << " is the first that differs";
        ASSERT_EQ(Log.size(), expected.size()) << file << ": the logs agree for " << common << " lines";
    }

    // Past the round screen with a fresh key press once it has brightened.
    void GoOnFromRoundScreen(int32_t clockStep) {
        for (int i = 0; i < 80; ++i) LoggedFrame(clockStep);
        Note("round screen");
        Press(VK_SPACE);
    }
};

// The mouse player of the match test: turns towards the computer at most 6 degrees a frame (in
// pixels, with a remainder carried below a degree), thrusts while roughly facing it, brakes facing
// away fast.
void MouseHands(int frame) {
    const Vehicle player = ShownVehicle(BlueSide);  // as the player sees it
    float error = WrapDegrees(BearingTo(player, Game.Match.Vehicles[RedSide]) - player.Heading);
    int pixels = std::clamp(static_cast<int>(std::lround(error * 10)), -60, 60);
    if (frame % 7 == 3) pixels += 7;  // a little travel below a degree now and then
    float speed = std::hypot(player.Velocity.X, player.Velocity.Z);
    NullPlatform.CursorTravelX = pixels;
    NullPlatform.AsyncKeys[VK_LBUTTON] = std::fabs(error) < 40;
    NullPlatform.AsyncKeys[VK_RBUTTON] = std::fabs(error) > 120 && speed > 0.3f;
}

TEST_F(Golden, OnePlayerMouseMatchWithEscapeAndResume) {
    EnterPlay(false);
    Begin("one player, mouse, 15/16 ms frames, Escape and Play again in round 1");
    bool resumed = false;
    for (int frame = 0; frame < 60000 && !MatchDecided(); ++frame) {
        const int32_t clockStep = frame % 2 ? 15 : 16;
        if (Game.GameState == Playing) MouseHands(frame);
        if (!resumed && Game.GameState == Playing && Game.Match.IntroClock == 301 && frame % 97 == 0 && frame > 900) {
            // A turn in a frame of its own, then Escape before the next step: the turn must keep.
            NullPlatform.CursorTravelX = 50;
            Frame(1);
            KeyDown(VK_ESCAPE);
            LoggedFrame(clockStep);
            KeyUp(VK_ESCAPE);
            while (Game.GameState != MainMenu) LoggedFrame(clockStep);
            Note("menu");
            while (Game.MenuBrightness < 255) LoggedFrame(clockStep);
            Game.MenuItem = PlayRow;
            KeyDown(VK_RETURN);
            LoggedFrame(clockStep);
            KeyUp(VK_RETURN);
            while (Game.GameState != Playing) LoggedFrame(clockStep);
            Note("resumed");
            resumed = true;
            continue;
        }
        LoggedFrame(clockStep);
        if (Game.GameState == RoundScreen) {
            NullPlatform.AsyncKeys[VK_LBUTTON] = NullPlatform.AsyncKeys[VK_RBUTTON] = false;
            GoOnFromRoundScreen(clockStep);
        }
    }
    ASSERT_TRUE(resumed);
    ASSERT_TRUE(MatchDecided());
    Compare("one_player_mouse.log");
}

// Arrow keys steer, the buttons thrust and brake in a pattern; some taps last less than a frame.
TEST_F(Golden, OnePlayerKeysThrustAndBrake) {
    EnterPlay(false);
    Begin("one player, arrow keys, thrust and brake patterns, taps");
    bool left = false, right = false;
    for (int frame = 0; frame < 30000 && !MatchDecided(); ++frame) {
        const int32_t clockStep = frame % 3 ? 16 : 15;
        if (Game.GameState == Playing) {
            const Vehicle player = ShownVehicle(BlueSide);  // as the player sees it
            float error = WrapDegrees(BearingTo(player, Game.Match.Vehicles[RedSide]) - player.Heading);
            bool wantLeft = error < -3, wantRight = error > 3;
            if (frame % 11 == 0) wantLeft = wantRight = true;  // both held cancel
            if (wantLeft != left) wantLeft ? KeyDown(VK_LEFT) : KeyUp(VK_LEFT);
            if (wantRight != right) wantRight ? KeyDown(VK_RIGHT) : KeyUp(VK_RIGHT);
            left = wantLeft;
            right = wantRight;
            if (frame % 53 == 0) {  // a tap between two frames
                KeyDown(VK_LEFT);
                KeyUp(VK_LEFT);
                if (left) KeyDown(VK_LEFT);
            }
            NullPlatform.AsyncKeys[VK_LBUTTON] = (frame / 40) % 3 != 2 && std::fabs(error) < 50;
            NullPlatform.AsyncKeys[VK_RBUTTON] = (frame / 25) % 5 == 4;
        }
        LoggedFrame(clockStep);
        if (Game.GameState == RoundScreen) {
            if (left) KeyUp(VK_LEFT);
            if (right) KeyUp(VK_RIGHT);
            left = right = false;
            NullPlatform.AsyncKeys[VK_LBUTTON] = NullPlatform.AsyncKeys[VK_RBUTTON] = false;
            GoOnFromRoundScreen(clockStep);
        }
    }
    Note(MatchDecided() ? "decided" : "undecided");
    Compare("one_player_keys.log");
}

// Slow and uneven frames (one step at most per frame, the game slows), a mouse at 0.75 sensitivity
// whose travel leaves remainders, through the countdown.
TEST_F(Golden, OnePlayerSlowUnevenFrames) {
    Settings.Controls.MouseSensitivity = 0.75f;
    EnterPlay(false);
    Begin("one player, slow uneven frames, mouse at 0.75");
    const int32_t steps[] = {47, 15, 94, 31, 62, 16, 78, 15, 16, 109};
    for (int frame = 0; frame < 30000 && !MatchDecided(); ++frame) {
        const int32_t clockStep = steps[frame % 10];
        if (Game.GameState == Playing) MouseHands(frame);
        LoggedFrame(clockStep);
        if (Game.GameState == RoundScreen) {
            NullPlatform.AsyncKeys[VK_LBUTTON] = NullPlatform.AsyncKeys[VK_RBUTTON] = false;
            GoOnFromRoundScreen(clockStep);
        }
    }
    Note(MatchDecided() ? "decided" : "undecided");
    Compare("one_player_slow.log");
}

// Every attract demo as the generator writes it, played through the real frame loop.
TEST_F(Golden, EveryAttractDemo) {
    ScratchFolder folder;
    std::filesystem::create_directories("Demos");
    ASSERT_TRUE(WriteDemos("."));
    Begin("attract demos");
    for (int n = 0; n < 3; ++n) {
        std::ifstream in("Demos/" + std::to_string(n) + ".Demo", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Sum file;
        const std::string bytes = text.str();
        file.Bytes(bytes.data(), bytes.size());
        char line[64];
        std::snprintf(line, sizeof line, "# demo %d: %zu bytes, sum %016llx", n, bytes.size(),
                      static_cast<unsigned long long>(file.Value));
        Log.push_back(line);

        ResetEverything();
        StartGame();
        ASSERT_TRUE(LoadDemo(n));
        Game.DemoLine = 0;
        Game.GameState = DemoPlayback;
        Game.FadeLevel = 100;
        SeenStepTime = Game.LastStepTime;
        for (int frame = 0; frame < 20000 && Game.GameState == DemoPlayback; ++frame) LoggedFrame(frame % 2 ? 15 : 16);
        Note("demo over");
    }
    Compare("demos.log");
}

// Two players: player 1 with the mouse, player 2 with W, A, S and D, each driving at the other.
// Played by the fair rules between two humans, and by the design's one-player rules, which give the
// log of two players from before the fair rules.
class GoldenTwoPlayers : public Golden, public ::testing::WithParamInterface<MatchRules> {};

TEST_P(GoldenTwoPlayers, Match) {
    const MatchRules rules = GetParam();
    ReachFullMainMenu();
    Game.MenuItem = TwoPlayersRow;
    ChoosePlay();
    ASSERT_EQ(Game.Match.Rules, FairRules);
    if (rules == DesignRules) {
        Game.Match.Rules = DesignRules;
        Game.Match.Vehicles[RedSide].Heading = 180;  // as the design's round reset puts it
    }
    Begin(rules == FairRules ? "two players, mouse against keys, fair rules" : "two players, mouse against keys");
    bool held[256] = {};
    auto hold = [&](int key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        down ? KeyDown(key) : KeyUp(key);
    };
    for (int frame = 0; frame < 60000 && !MatchDecided(); ++frame) {
        const int32_t clockStep = frame % 2 ? 15 : 16;
        if (Game.GameState == Playing) {
            MouseHands(frame);
            const Vehicle red = ShownVehicle(RedSide);
            float error = WrapDegrees(BearingTo(red, Game.Match.Vehicles[BlueSide]) - red.Heading);
            hold('A', error < -4);
            hold('D', error > 4);
            hold('W', std::fabs(error) < 30 && (frame / 60) % 4 != 3);
            hold('S', (frame / 60) % 4 == 3 && std::hypot(red.Velocity.X, red.Velocity.Z) > 0.2f);
        }
        LoggedFrame(clockStep);
        if (Game.GameState == RoundScreen) {
            for (int key : {'A', 'D', 'W', 'S'}) hold(key, false);
            NullPlatform.AsyncKeys[VK_LBUTTON] = NullPlatform.AsyncKeys[VK_RBUTTON] = false;
            GoOnFromRoundScreen(clockStep);
        }
    }
    Note(MatchDecided() ? "decided" : "undecided");
    Compare(rules == FairRules ? "two_players_fair.log" : "two_players.log");
}

INSTANTIATE_TEST_SUITE_P(Rules, GoldenTwoPlayers, ::testing::Values(DesignRules, FairRules),
                         [](const ::testing::TestParamInfo<MatchRules>& info) {
                             return std::string(info.param == FairRules ? "Fair" : "Design");
                         });

}  // namespace

// A whole match in the headless game: a scripted player against the real computer opponent, from
// "Play" through the countdown, the rounds and the round screens to a decided match.
#include <algorithm>
#include <cmath>
#include <string>

#include "game_fixture.h"

namespace {

float WrapDegrees(float angle) {
    while (angle > 180) angle -= 360;
    while (angle <= -180) angle += 360;
    return angle;
}

// The scripted player's hands for one frame: it turns the mouse towards the computer (at most 6
// degrees a frame), holds the left button while roughly facing it and brakes when facing away fast.
void DriveAtTheComputer() {
    const Vehicle player = ShownVehicle(BlueSide);  // as the player sees it
    float dx = Game.Match.Vehicles[RedSide].X - player.X, dz = Game.Match.Vehicles[RedSide].Z - player.Z;
    float wanted = static_cast<float>(std::atan2(dz, dx) * 180 / Pi);
    float error = WrapDegrees(wanted - player.Heading);
    int turn = std::clamp(static_cast<int>(std::lround(error)), -6, 6);
    float speed = std::hypot(player.Velocity.X, player.Velocity.Z);
    NullPlatform.CursorTravelX = turn * 10;
    NullPlatform.AsyncKeys[VK_LBUTTON] = std::fabs(error) < 40;
    NullPlatform.AsyncKeys[VK_RBUTTON] = std::fabs(error) > 120 && speed > 0.3f;
}

// What a round screen shows once it has brightened.
struct RoundScreenView {
    int RoundNumber, PlayerPoints, ComputerPoints, PlayerMatches, ComputerMatches;
};

using MatchTest = GameTest;

TEST_F(MatchTest, AScriptedPlayerAgainstTheOpponentPlaysAMatchToItsEnd) {
    EnterPlay(false);
    ASSERT_EQ(Game.Match.IntroClock, 1);

    std::vector<RoundScreenView> screens;
    int frames = 0;
    int clockStep = 15;
    bool decided = false;
    while (!decided && frames < 200000) {
        if (Game.GameState == Playing) DriveAtTheComputer();
        clockStep = clockStep == 15 ? 16 : 15;  // the system tick: 15 or 16 ms
        Frame(clockStep);
        ++frames;
        if (Game.GameState != RoundScreen) continue;

        // The round screen: the vehicles already back at the start, the page brightening.
        NullPlatform.AsyncKeys[VK_LBUTTON] = NullPlatform.AsyncKeys[VK_RBUTTON] = false;
        EXPECT_EQ(Game.MenuBrightness, 15);
        for (int i = 0; i < 20; ++i) Frame(clockStep);
        EXPECT_EQ(Game.MenuBrightness, 255);
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 20.0f);
        EXPECT_EQ(Game.Match.Vehicles[RedSide].X, -20.0f);
        screens.push_back({Game.Match.RoundNumber, Game.Match.Points[BlueSide], Game.Match.Points[RedSide], Game.Match.MatchesWon[BlueSide],
                           Game.Match.MatchesWon[RedSide]});
        decided = Game.Match.MatchesWon[BlueSide] + Game.Match.MatchesWon[RedSide] > 0;
        Press(VK_SPACE);
        ASSERT_EQ(Game.GameState, Playing);
    }
    ASSERT_EQ(Game.Match.MatchesWon[BlueSide] + Game.Match.MatchesWon[RedSide], 1) << "no match decided in " << frames << " frames";
    std::string shown;
    for (const RoundScreenView& s : screens) {
        shown += "ROUND " + std::to_string(s.RoundNumber) + ", Player " + std::to_string(s.PlayerMatches) + " " +
                 std::to_string(s.PlayerPoints) + ", Computer " + std::to_string(s.ComputerMatches) + " " +
                 std::to_string(s.ComputerPoints) + "\n";
    }
    SCOPED_TRACE(shown);
    ASSERT_GE(screens.size(), 2u);
    ASSERT_LE(screens.size(), 3u);

    // Each screen but the last shows the rounds so far; the last one the decided match.
    int player = 0, computer = 0;
    for (size_t i = 0; i + 1 < screens.size(); ++i) {
        SCOPED_TRACE("round screen " + std::to_string(i + 1));
        EXPECT_EQ(screens[i].RoundNumber, static_cast<int>(i + 1));
        EXPECT_GE(screens[i].PlayerPoints, player);
        EXPECT_GE(screens[i].ComputerPoints, computer);
        EXPECT_GT(screens[i].PlayerPoints + screens[i].ComputerPoints, player + computer);
        player = screens[i].PlayerPoints;
        computer = screens[i].ComputerPoints;
        EXPECT_EQ(screens[i].PlayerMatches + screens[i].ComputerMatches, 0);
    }
    const RoundScreenView& last = screens.back();
    EXPECT_EQ(last.RoundNumber, 0);
    EXPECT_EQ(last.PlayerPoints, 0);
    EXPECT_EQ(last.ComputerPoints, 0);
    EXPECT_EQ(last.PlayerMatches + last.ComputerMatches, 1);
    // Three rounds only when the first two left the points level.
    if (screens.size() == 3) {
        EXPECT_EQ(player, computer);
    }
    EXPECT_EQ(Game.GameState, Playing);
    EXPECT_TRUE(Game.HasPlayed);
    EXPECT_EQ(Game.Match.IntroClock, 301);
}

}  // namespace

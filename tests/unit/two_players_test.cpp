// Two players on one machine: player 2 drives the red vehicle through the rules the computer's code
// plays by in one-player play (which then does not run), with the devices shared out between them;
// each mode keeps a match of its own; the round screen and the layer name "Player 1" and "Player 2";
// the screen splits by the proportions.
#include <cmath>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "render/hud.h"
#include "shell/commands.h"

namespace {

constexpr int FirstPad = 3, SecondPad = 4;

class TwoPlayers : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        NullPlatform.Clock = 100000;
    }

    // From the full main menu through "Two players" into play.
    void ChooseTwoPlayers() {
        Game.MenuItem = TwoPlayersRow;
        ChoosePlay();
    }

    void ChooseOnePlayer() {
        Game.MenuItem = PlayRow;
        ChoosePlay();
    }

    void Escape() {
        KeyDown(VK_ESCAPE);
        Frame();
        KeyUp(VK_ESCAPE);
        FramesWhile(LeavingPlay);
        ASSERT_EQ(Game.GameState, MainMenu);
        while (Game.MenuBrightness < 255) Frame();
    }

    // Frames of play until the round ends and its screen shows (at most limit), and the screen
    // brightened.
    void PlayUntilRoundScreen(int limit = 20000) {
        for (int frame = 0; frame < limit && Game.GameState != RoundScreen; ++frame) Frame(frame % 2 ? 15 : 16);
        ASSERT_EQ(Game.GameState, RoundScreen);
        for (int frame = 0; frame < 20; ++frame) Frame();
    }
};

// A best of three between two scripted players, from "Two players" through the countdown, the
// rounds and their screens: player 2 steers and thrusts with the keyboard's second set, player 1
// with the mouse, and whoever drives into the barrier loses the round. The computer's code never
// runs: its target is never set and the red vehicle turns only by player 2's keys.
TEST_F(TwoPlayers, TwoScriptedPlayersPlayABestOfThreeThroughTheRules) {
    ReachFullMainMenu();
    ChooseTwoPlayers();
    ASSERT_TRUE(SecondPlayerHere());
    ASSERT_EQ(Game.Match.Rules, FairRules);

    struct Round {
        const char* Who;          // who turns round and drives out into the barrier behind them
        const char* RoundLine, *MatchLine;
        int P1Points, P2Points;   // as the round screen's record shows them
    };
    const Round rounds[] = {
        {"player 2", "Player 1 wins the round", "", 1, 0},
        {"player 1", "Player 2 wins the round", "", 1, 1},
        {"player 2", "Player 1 wins the round", "Player 1 wins the match, 2 rounds to 1", 0, 0},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.Who);
        // Every round has its countdown, and nobody moves before "GO!", whatever is held.
        EXPECT_LT(Game.Match.IntroClock, 5);
        KeyDown('W');
        NullPlatform.AsyncKeys[VK_LBUTTON] = true;
        while (Game.Match.IntroClock < 301) Frame();
        KeyUp('W');
        NullPlatform.AsyncKeys[VK_LBUTTON] = false;
        // The two start facing each other, where they stood.
        EXPECT_EQ(ShownVehicle(RedSide).Heading, 0);
        EXPECT_EQ(ShownVehicle(BlueSide).Heading, -180);
        EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, -20, 0.01);
        EXPECT_NEAR(Game.Match.Vehicles[BlueSide].X, 20, 0.01);

        if (std::string(round.Who) == "player 2") {
            // A turns the red vehicle only, 2 degrees a game step: round in 90 steps, then W.
            KeyDown('A');
            for (int step = 0; step < 90; ++step) Frame(31);
            KeyUp('A');
            EXPECT_EQ(ShownVehicle(RedSide).Heading, -180);
            EXPECT_EQ(ShownVehicle(BlueSide).Heading, -180);
            KeyDown('W');
        } else {
            // Player 1 turns round with the mouse (180 degrees) and thrusts with the left button.
            NullPlatform.CursorTravelX = 1800;
            Frame();
            EXPECT_EQ(ShownVehicle(BlueSide).Heading, 0);
            NullPlatform.AsyncKeys[VK_LBUTTON] = true;
        }
        NullPlatform.Impacts.clear();
        NullPlatform.ImpactPlayers.clear();
        PlayUntilRoundScreen();
        KeyUp('W');
        NullPlatform.AsyncKeys[VK_LBUTTON] = false;
        // Only the player whose vehicle met the barrier feels it, on their own pads.
        EXPECT_EQ(NullPlatform.Impacts, std::vector<ImpactKind>{BarrierTouch});
        EXPECT_EQ(NullPlatform.ImpactPlayers, std::vector<int>{std::string(round.Who) == "player 2" ? 1 : 0});
        const ResultLines lines = TwoPlayerResultLines(Game.Match.LastRound);
        EXPECT_EQ(lines.Round, round.RoundLine);
        EXPECT_EQ(lines.Match, round.MatchLine);
        EXPECT_EQ(Game.Match.Points[BlueSide], round.P1Points);
        EXPECT_EQ(Game.Match.Points[RedSide], round.P2Points);
        EXPECT_EQ(Game.Match.Opponent.Target.Magnitude, 0) << "the computer's code ran";
        // The round screen stays for its second whatever is pressed.
        Press(VK_SPACE);
        EXPECT_EQ(Game.GameState, RoundScreen);
        while (!RoundScreenTakesPress()) Frame();
        Press(VK_SPACE);
        ASSERT_EQ(Game.GameState, Playing);
    }
    EXPECT_EQ(Game.Match.MatchesWon[BlueSide], 1);
    EXPECT_EQ(Game.Match.MatchesWon[RedSide], 0);
}

// "Two players" and "Play" each resume their own match: positions, scores and the countdown of one
// never reach the other.
TEST_F(TwoPlayers, TheTwoMatchesNeverMix) {
    ReachFullMainMenu();
    ChooseTwoPlayers();
    while (Game.Match.IntroClock < 301) Frame();
    // Player 2 turns round and drives out.
    KeyDown('A');
    for (int step = 0; step < 90; ++step) Frame(31);
    KeyUp('A');
    KeyDown('W');
    PlayUntilRoundScreen();
    KeyUp('W');
    for (int frame = 0; frame < 70; ++frame) Frame();
    Press(VK_SPACE);
    // Into the second round, then player 2 moves a little and everybody leaves.
    while (Game.Match.IntroClock < 301) Frame();
    KeyDown('W');
    for (int i = 0; i < 150; ++i) Frame();
    KeyUp('W');
    const Vehicle red = Game.Match.Vehicles[RedSide];
    Escape();

    // The one-player match starts afresh, with its countdown and the computer driving.
    ChooseOnePlayer();
    EXPECT_FALSE(SecondPlayerHere());
    EXPECT_EQ(Game.Match.IntroClock, 1);
    EXPECT_EQ(Game.Match.Points[BlueSide], 0);
    EXPECT_EQ(Game.Match.RoundNumber, 0);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, -20, 0.01);
    while (Game.Match.IntroClock < 301) Frame();
    EXPECT_GT(Game.Match.Opponent.Target.Magnitude, 0) << "the computer drives the one-player match";
    const Vehicle computer = Game.Match.Vehicles[RedSide];
    Escape();

    // Back to two players: the round goes on where it stood, no countdown, player 1 one round up.
    ChooseTwoPlayers();
    EXPECT_TRUE(SecondPlayerHere());
    EXPECT_EQ(Game.Match.IntroClock, 301);
    EXPECT_EQ(Game.Match.RoundNumber, 1);
    EXPECT_EQ(Game.Match.Points[BlueSide], 1);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, red.X, 0.5f);
    EXPECT_NE(Game.Match.Vehicles[RedSide].X, computer.X);
    Escape();

    // And "Play" again resumes the one-player round, not a new one.
    ChooseOnePlayer();
    EXPECT_FALSE(SecondPlayerHere());
    EXPECT_EQ(Game.Match.IntroClock, 301);
    EXPECT_EQ(Game.Match.Points[BlueSide], 0);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, computer.X, 1.0f);
}

// One player first, then "Two players" for the first time: the two-player match starts afresh, by
// its own rules, from the start positions with its countdown; the matches each mode has won stay
// with it.
TEST_F(TwoPlayers, TheFirstTwoPlayerStartAfterOnePlayerIsAFreshMatchAndWinsStayWithTheirMode) {
    ReachFullMainMenu();
    ChooseOnePlayer();
    while (Game.Match.IntroClock < 301) Frame();
    for (int i = 0; i < 100; ++i) Frame();
    Game.Match.MatchesWon[BlueSide] = 2;  // as if two matches won against the computer
    Game.Match.MatchesWon[RedSide] = 1;
    Escape();

    ChooseTwoPlayers();
    EXPECT_TRUE(SecondPlayerHere());
    EXPECT_EQ(Game.Match.Rules, FairRules);
    EXPECT_EQ(Game.Match.IntroClock, 1);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 20);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].X, -20);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].Heading, 0);
    EXPECT_EQ(Game.Match.MatchesWon[BlueSide] + Game.Match.MatchesWon[RedSide], 0);
    EXPECT_EQ(Game.Match.Points[BlueSide] + Game.Match.RoundNumber, 0);
    Game.Match.MatchesWon[RedSide] = 5;  // player 2's wins
    Escape();

    ChooseOnePlayer();
    EXPECT_EQ(Game.Match.Rules, DesignRules);
    EXPECT_EQ(Game.Match.MatchesWon[BlueSide], 2);
    EXPECT_EQ(Game.Match.MatchesWon[RedSide], 1);
    Escape();
    ChooseTwoPlayers();
    EXPECT_EQ(Game.Match.MatchesWon[RedSide], 5);
}

// Who has which device, by mode and pads: the first pad is player 2's, a second one player 1's,
// the keyboard's second set player 2's; in one-player play every device is player 1's and the
// second set is nothing.
TEST_F(TwoPlayers, DevicesGoToTheirPlayers) {
    enum Device { KeyW, KeyUpArrow, MouseLeft, FirstPadA, SecondPadA, FirstPadTrigger };
    struct Case {
        const char* Name;
        bool Two;
        int Pads;
        Device Pressed;
        bool P1Thrusts, P2Thrusts;
    };
    const Case cases[] = {
        {"one player: the pad is player 1's", false, 1, FirstPadA, true, false},
        {"one player: W is nothing", false, 0, KeyW, false, false},
        {"one player: both pads are player 1's", false, 2, SecondPadA, true, false},
        {"two: the first pad is player 2's", true, 1, FirstPadA, false, true},
        {"two: its trigger too", true, 1, FirstPadTrigger, false, true},
        {"two: the second pad is player 1's", true, 2, SecondPadA, true, false},
        {"two: the mouse is player 1's", true, 1, MouseLeft, true, false},
        {"two: W is player 2's without a pad", true, 0, KeyW, false, true},
        {"two: W stays player 2's with a pad", true, 1, KeyW, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        NullPlatform.Clock = 100000;
        StartGame();
        SetDrivers(Game.Match, DrivenByPlayer, c.Two ? DrivenByPlayer : DrivenByComputer);
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
        if (c.Pads >= 1) PadAttached(FirstPad);
        if (c.Pads >= 2) PadAttached(SecondPad);
        switch (c.Pressed) {
        case KeyW: KeyDown('W'); break;
        case KeyUpArrow: KeyDown(VK_UP); break;
        case MouseLeft: NullPlatform.AsyncKeys[VK_LBUTTON] = true; break;
        case FirstPadA: PadButtonChanged(FirstPad, PadA, true); break;
        case SecondPadA: PadButtonChanged(SecondPad, PadA, true); break;
        case FirstPadTrigger: PadAxisMoved(FirstPad, PadTriggerRight, 32767); break;
        }
        BuildCommands();
        EXPECT_EQ(CommandOf(0).Thrust, c.P1Thrusts);
        EXPECT_EQ(CommandOf(1).Thrust, c.P2Thrusts);
    }
}

// A pad keeps its player when pulled out and plugged in again under a new platform number, known by
// its identity, in any order; a pad plugged in goes to a player who holds none, player 2 first, and
// a third one is player 1's. Each player's thrust comes from their own pads, and the countdown's
// lines count the pads each holds.
TEST_F(TwoPlayers, PadsKeepTheirPlayersWhenPluggedInAgain) {
    struct Step {
        bool Attach;
        int Id;
        const char* Identity;
    };
    struct Owner {
        int Id, Player;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        std::vector<Owner> Owners;
        int HeldByP1, HeldByP2;
    };
    const Case cases[] = {
        {"one pad is player 2's", {{true, 1, "a"}}, {{1, 1}}, 0, 1},
        {"a second is player 1's", {{true, 1, "a"}, {true, 2, "b"}}, {{1, 1}, {2, 0}}, 1, 1},
        {"player 2's pulled: player 1 keeps theirs", {{true, 1, "a"}, {true, 2, "b"}, {false, 1, ""}}, {{2, 0}}, 1, 0},
        {"player 2's pulled and plugged in again",
         {{true, 1, "a"}, {true, 2, "b"}, {false, 1, ""}, {true, 3, "a"}}, {{3, 1}, {2, 0}}, 1, 1},
        {"player 1's pulled and plugged in again",
         {{true, 1, "a"}, {true, 2, "b"}, {false, 2, ""}, {true, 4, "b"}}, {{1, 1}, {4, 0}}, 1, 1},
        {"a third pad is player 1's", {{true, 1, "a"}, {true, 2, "b"}, {true, 3, "c"}}, {{1, 1}, {2, 0}, {3, 0}}, 2, 1},
        {"both pulled, plugged in again in the other order",
         {{true, 1, "a"}, {true, 2, "b"}, {false, 1, ""}, {false, 2, ""}, {true, 3, "b"}, {true, 4, "a"}},
         {{3, 0}, {4, 1}}, 1, 1},
        {"a new pad takes the place left; the old one back is then player 1's",
         {{true, 1, "a"}, {true, 2, "b"}, {false, 1, ""}, {true, 3, "c"}, {true, 4, "a"}},
         {{2, 0}, {3, 1}, {4, 0}}, 2, 1},
        {"a pad of no identity goes to the player without one",
         {{true, 1, ""}, {true, 2, ""}, {false, 1, ""}, {true, 3, ""}}, {{2, 0}, {3, 1}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        NullPlatform.Clock = 100000;
        StartGame();
        SetDrivers(Game.Match, DrivenByPlayer, DrivenByPlayer);
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
        for (const Step& step : c.Steps) {
            if (step.Attach) PadAttached(step.Id, step.Identity);
            else PadDetached(step.Id);
        }
        for (const Owner& owner : c.Owners) {
            EXPECT_EQ(PadOwnerOf(owner.Id), owner.Player) << "pad " << owner.Id;
            PadButtonChanged(owner.Id, PadA, true);
            BuildCommands();
            EXPECT_EQ(CommandOf(owner.Player).Thrust, true) << "pad " << owner.Id;
            EXPECT_EQ(CommandOf(1 - owner.Player).Thrust, false) << "pad " << owner.Id;
            PadButtonChanged(owner.Id, PadA, false);
        }
        EXPECT_EQ(PadsHeldBy(0), c.HeldByP1);
        EXPECT_EQ(PadsHeldBy(1), c.HeldByP2);
        // Player 2 without a pad keeps the keys of [Controls2].
        KeyDown('W');
        BuildCommands();
        EXPECT_TRUE(CommandOf(1).Thrust);
    }
}

// Each stick turns its own player's vehicle only, and Start on either pad leaves play.
TEST_F(TwoPlayers, EachStickTurnsItsOwnVehicleAndStartOnEitherPadLeaves) {
    for (int pad : {FirstPad, SecondPad}) {
        SCOPED_TRACE(pad == FirstPad ? "first pad" : "second pad");
        ResetEverything();
        NullPlatform.Clock = 100000;
        ReachFullMainMenu();
        PadAttached(FirstPad);
        PadAttached(SecondPad);
        ChooseTwoPlayers();
        while (Game.Match.IntroClock < 301) Frame();
        const float p1 = ShownVehicle(BlueSide).Heading, p2 = ShownVehicle(RedSide).Heading;
        PadAxisMoved(pad, PadLeftX, 32767);
        for (int i = 0; i < 32; ++i) Frame(16);  // half a second at 180 degrees a second
        PadAxisMoved(pad, PadLeftX, 0);
        Frame();
        const float turnedP1 = ShownVehicle(BlueSide).Heading - p1, turnedP2 = ShownVehicle(RedSide).Heading - p2;
        if (pad == FirstPad) {
            EXPECT_EQ(turnedP1, 0);
            EXPECT_NEAR(turnedP2, 90, 3);
        } else {
            EXPECT_NEAR(turnedP1, 90, 3);
            EXPECT_EQ(turnedP2, 0);
        }
        PadButtonChanged(pad, PadStart, true);
        Frame();
        PadButtonChanged(pad, PadStart, false);
        EXPECT_EQ(Game.GameState, LeavingPlay);
        EXPECT_EQ(Game.NextState, MainMenu);
    }
}

// The layer's texts from each side, and the round screen's lines when two played.
TEST_F(TwoPlayers, TextsNameEachPlayerFromTheirSide) {
    Game.Match.Points[BlueSide] = 1;
    Game.Match.Points[RedSide] = 0;
    Game.Match.RoundNumber = 1;
    Game.GameState = Playing;
    EXPECT_EQ(TwoPlayerScoreTexts(Game, 0).Round, "ROUND 2");
    EXPECT_EQ(TwoPlayerScoreTexts(Game, 0).Points, "Player 1: 1  Player 2: 0");
    EXPECT_EQ(TwoPlayerScoreTexts(Game, 1).Points, "Player 2: 0  Player 1: 1");

    struct Case {
        bool P1Scored, P2Scored;
        int P1, P2, Match;
        const char* Round;
        const char* MatchLine;
    };
    const Case cases[] = {
        {true, false, 1, 0, MatchGoesOn, "Player 1 wins the round", ""},
        {false, true, 0, 1, MatchGoesOn, "Player 2 wins the round", ""},
        {true, true, 1, 1, MatchGoesOn, "You both touched the barrier", ""},
        {false, true, 0, 2, RedWinsMatch, "Player 2 wins the round", "Player 2 wins the match, 2 rounds to 0"},
        {true, false, 2, 1, BlueWinsMatch, "Player 1 wins the round", "Player 1 wins the match, 2 rounds to 1"},
        {true, true, 2, 2, MatchDrawn, "You both touched the barrier", "The match is drawn, 2 rounds each"},
    };
    for (const Case& c : cases) {
        RoundOutcome outcome;
        outcome.RoundNumber = 2;
        outcome.Scored[BlueSide] = c.P1Scored;
        outcome.Scored[RedSide] = c.P2Scored;
        outcome.Points[BlueSide] = c.P1;
        outcome.Points[RedSide] = c.P2;
        outcome.Match = static_cast<MatchOutcome>(c.Match);
        const ResultLines lines = TwoPlayerResultLines(outcome);
        EXPECT_EQ(lines.Round, c.Round);
        EXPECT_EQ(lines.Match, c.MatchLine);
    }
}

// The countdown's lines say who has what: player 2's keys by their names in [Controls2].
TEST_F(TwoPlayers, CountdownLinesSayWhoHasWhat) {
    const ControlSettings first;
    ControlSettings second = SecondPlayerControls();
    const std::vector<std::string> keys = TwoPlayerHintLines(1, 0, first, second, false);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], "Player 2: A and D steer   W thrusts   S brakes");
    EXPECT_EQ(keys[1], "Push player 1 into the barrier, but never touch it");
    EXPECT_EQ(TwoPlayerHintLines(1, 1, first, second, true)[0].rfind("Player 2, pad:", 0), 0u);
    EXPECT_EQ(TwoPlayerHintLines(0, 0, first, second, false).size(), 2u);
    const std::vector<std::string> withPad = TwoPlayerHintLines(0, 1, first, second, false);
    ASSERT_EQ(withPad.size(), 3u);
    EXPECT_EQ(withPad[0].rfind("Player 1, pad:", 0), 0u);
    EXPECT_EQ(withPad[1].rfind("Player 1: Mouse steers", 0), 0u);
    ParseBindingList("Up, Space", second.Bound[ThrustAction]);
    EXPECT_EQ(TwoPlayerHintLines(1, 0, first, second, false)[0], "Player 2: A and D steer   Up or Space thrusts   S brakes");
}

// The split at the common proportions: side by side when wider than 4:3, else one above the other;
// the two views and the divider cover the screen without overlapping, player 2 right or below, and
// each view has half the screen's proportions one way or the other.
TEST_F(TwoPlayers, TheScreenSplitsByItsProportions) {
    struct Case {
        int Width, Height;
        bool SideBySide;
    };
    const Case cases[] = {
        {640, 480, false}, {1600, 1200, false}, {1920, 1080, true}, {1280, 720, true},
        {2560, 1080, true}, {3440, 1440, true}, {1280, 1024, false}, {641, 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        const SplitScreen split = SplitScreenFor(c.Width, c.Height);
        EXPECT_EQ(split.SideBySide, c.SideBySide);
        const ViewRect &one = split.Views[0], &two = split.Views[1], &gap = split.Divider;
        EXPECT_GE(split.SideBySide ? gap.Width : gap.Height, 2);
        EXPECT_LE(split.SideBySide ? gap.Width : gap.Height, 8) << "a thin divider";
        const double full = static_cast<double>(c.Width) / c.Height;
        for (const ViewRect* view : {&one, &two}) {
            const double aspect = static_cast<double>(view->Width) / view->Height;
            EXPECT_NEAR(aspect / full, c.SideBySide ? 0.5 : 2.0, 0.02);
        }
        if (c.SideBySide) {
            EXPECT_EQ(one.X, 0);
            EXPECT_EQ(gap.X, one.Width);
            EXPECT_EQ(two.X, gap.X + gap.Width);
            EXPECT_EQ(two.X + two.Width, c.Width);
            for (const ViewRect* r : {&one, &two, &gap}) EXPECT_TRUE(r->Y == 0 && r->Height == c.Height);
        } else {
            EXPECT_EQ(two.Y, 0);
            EXPECT_EQ(gap.Y, two.Height);
            EXPECT_EQ(one.Y, gap.Y + gap.Height);
            EXPECT_EQ(one.Y + one.Height, c.Height);
            for (const ViewRect* r : {&one, &two, &gap}) EXPECT_TRUE(r->X == 0 && r->Width == c.Width);
        }
        EXPECT_LE(std::abs(one.Width * one.Height - two.Width * two.Height), std::max(c.Width, c.Height));
    }
}

// [Controls2] and CAMERA2: player 2's keys and camera, with defaults that do not clash with player
// 1's, and a value that stands for nothing taking the default.
TEST_F(TwoPlayers, SecondPlayersSettingsAreReadWithTheirOwnDefaults) {
    const ControlSettings first, second = SecondPlayerControls();
    for (int action = 0; action < PlayActionCount; ++action)
        for (const Binding& binding : second.Bound[action]) {
            if (binding.Device == BindingDevice::Pad) continue;
            EXPECT_EQ(ActionBoundTo(first, binding), PlayActionCount) << BindingName(binding);
        }
    EXPECT_EQ(BindingListText(second.Bound[ThrustAction]), "W, Pad A, Pad RightTrigger");

    ControlSettings read;
    ReadSecondPlayerControls("[Controls]\nTHRUST=Q\n[Controls2]\nTHRUST=Up, Pad X\nBRAKE=no such key\nPADRATE=300\n",
                             read);
    EXPECT_EQ(BindingListText(read.Bound[ThrustAction]), "Up, Pad X");
    EXPECT_EQ(read.Bound[BrakeAction], second.Bound[BrakeAction]);
    EXPECT_EQ(read.Bound[SteerLeftAction], second.Bound[SteerLeftAction]);
    EXPECT_EQ(read.PadRate, 300);
}

}  // namespace

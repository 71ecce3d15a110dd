// The screen flow through the real main loop: title, menus, fades, play, round screen, demos, and
// the three paces that run at most once per frame.
#include <algorithm>
#include <iterator>
#include <vector>

#include "game_fixture.h"

namespace {

using StateMachine = GameTest;

TEST_F(StateMachine, TitleLastsExactly64StepsAndOnlyWhenTheClockMoves) {
    StartGame();
    EXPECT_EQ(Game.MenuBrightness, 255);
    // Frames within one clock value take no step.
    for (int i = 0; i < 5; ++i) Frame(0);
    EXPECT_EQ(Game.MenuBrightness, 255);

    for (int step = 1; step <= 63; ++step) {
        Frame();
        ASSERT_EQ(Game.GameState, TitleFade) << "step " << step;
        ASSERT_EQ(Game.MenuBrightness, 255 - 4 * step);
        Frame(0);  // a second frame in the same clock value changes nothing
        ASSERT_EQ(Game.MenuBrightness, 255 - 4 * step);
    }
    Frame();
    EXPECT_EQ(Game.GameState, MainMenu);
    // The 64th step left -1; the same frame's tick already raised the menu by 5.
    EXPECT_EQ(Game.MenuBrightness, 4);
}

TEST_F(StateMachine, AnimationTickRunsOncePerClockValueOrEveryFrameWithIntervalZero) {
    StartGame();
    int before = Game.PulseLevel;
    Frame();
    Frame(0);
    Frame(0);
    EXPECT_EQ(Game.PulseLevel, before + 1);

    Settings.TickInterval = 0;
    Frame(0);
    Frame(0);
    EXPECT_EQ(Game.PulseLevel, before + 3);

    // With an interval of a second the tick waits for the clock to pass it.
    Settings.TickInterval = 1.0f;
    int32_t last = Loop.LastTickTime;
    while (NullPlatform.Clock - last < 984) Frame();
    EXPECT_EQ(Game.PulseLevel, before + 3);
    Frame();
    EXPECT_EQ(Game.PulseLevel, before + 4);
}

TEST_F(StateMachine, PlayFromFullMenuFadesOut51TicksThenIn100ThenCountsTheIntro) {
    ReachFullMainMenu();
    KeyDown(VK_RETURN);
    Frame();
    KeyUp(VK_RETURN);
    EXPECT_EQ(Game.NextState, EnteringPlay);
    // The frame that chose "Play" ticked once already.
    int menuTicks = 1 + FramesWhile(MenuFadeOut);
    EXPECT_EQ(menuTicks, 51);
    ASSERT_EQ(Game.GameState, EnteringPlay);
    EXPECT_EQ(Game.FadeLevel, 0);

    int sceneTicks = FramesWhile(EnteringPlay);
    EXPECT_EQ(sceneTicks, 100);
    ASSERT_EQ(Game.GameState, Playing);
    EXPECT_EQ(Game.FadeFactor, 1.0f);
    // The tick that entered play was the first tick of the intro clock.
    EXPECT_EQ(Game.Match.IntroClock, 1);

    // No mouse steering and no engine sound during the countdown.
    float heading = Game.Match.Vehicles[BlueSide].Heading;
    while (Game.Match.IntroClock < 300) {
        NullPlatform.CursorTravelX = 50;
        Frame();
    }
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, heading);
    for (const std::string& sound : NullPlatform.SoundLog) EXPECT_NE(sound, "PlayPositionalEffect Hover.wav");

    NullPlatform.CursorTravelX = 50;
    Frame();  // IntroClock reaches 301 at this frame's tick: steering starts with the next frame
    NullPlatform.CursorTravelX = 50;
    Frame();
    EXPECT_EQ(Game.Match.IntroClock, 301);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, heading + 5);
}

TEST_F(StateMachine, EscapeFadesToTheMenuAndPlayResumesTheSameRound) {
    EnterPlay(true);
    Input.LeftButtonDown = true;
    for (int i = 0; i < 40; ++i) Frame(31);
    Input.LeftButtonDown = false;
    KeyDown(VK_ESCAPE);
    Frame();
    EXPECT_EQ(Input.KeyTable[VK_ESCAPE], 0);
    EXPECT_EQ(NullPlatform.SoundLog.back(), "StopAllSounds");
    ASSERT_EQ(Game.GameState, LeavingPlay);
    KeyUp(VK_ESCAPE);
    EXPECT_EQ(1 + FramesWhile(LeavingPlay), 100);
    ASSERT_EQ(Game.GameState, MainMenu);

    Vehicle player = Game.Match.Vehicles[BlueSide];
    int round = Game.Match.RoundNumber;
    while (Game.MenuBrightness < 255) Frame();
    // Nothing moves while the menu shows.
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, player.X);
    ChoosePlay();
    EXPECT_EQ(Game.Match.IntroClock, 301);  // no second countdown
    EXPECT_EQ(Game.Match.RoundNumber, round);
    EXPECT_NE(Game.Match.Vehicles[BlueSide].X, 20.0f);  // not back at the start position
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, player.X);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Velocity.X, player.Velocity.X);
}

TEST_F(StateMachine, RoundScreenBrightensBy15ResetsEveryFrameAndFollowsThePressRule) {
    EnterPlay(true);
    Game.Match.Vehicles[RedSide].X = -49.5f;  // out: the player wins the round at the next game step
    Frame(31);
    ASSERT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Game.NextState, RoundScreen);
    EXPECT_EQ(Game.Match.Points[BlueSide], 1);
    EXPECT_EQ(1 + FramesWhile(LeavingPlay), 100);
    ASSERT_EQ(Game.GameState, RoundScreen);
    EXPECT_EQ(Game.MenuBrightness, 15);
    Frame();
    EXPECT_EQ(Game.MenuBrightness, 30);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Game.MenuBrightness, 255);

    // Whatever moves the vehicles, every frame of the round screen puts them back.
    Game.Match.Vehicles[BlueSide].X = 3;
    Game.Match.Vehicles[RedSide].Velocity.X = 0.5f;
    Frame();
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 20.0f);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].Velocity.X, 0.0f);
    EXPECT_EQ(Game.FadeLevel, 100);

    // Letting go of the left button held since play does not leave; pressing it does.
    Send(WM_LBUTTONUP);
    EXPECT_EQ(Game.GameState, RoundScreen);
    Send(WM_LBUTTONDOWN);
    EXPECT_EQ(Game.GameState, Playing);
    EXPECT_EQ(Game.Match.IntroClock, 301);
}

TEST_F(StateMachine, AKeyLeavesADemoEmptyingItAndTheSceneFadesToTheMenu) {
    StartGame();
    // Records of two vehicles standing apart: headings 0, computer at (-10, 1), player at (10, 1).
    const char* record[] = {"0", "0", "-10", "1", "10", "1"};
    for (int i = 0; i < 300; ++i) Game.DemoList.push_back(record[i % 6]);
    Game.GameState = DemoPlayback;
    Game.FadeLevel = 100;
    Frame();
    Send(WM_RBUTTONDOWN);  // a click leaves without emptying
    EXPECT_EQ(Game.GameState, LeavingDemo);
    EXPECT_FALSE(Game.DemoList.empty());

    Game.GameState = DemoPlayback;
    Frame();
    Press(VK_SPACE);
    EXPECT_EQ(Game.GameState, LeavingDemo);
    EXPECT_TRUE(Game.DemoList.empty());
    EXPECT_EQ(FramesWhile(LeavingDemo), 100);
    EXPECT_EQ(Game.GameState, MainMenu);
}

int CountdownBeepsHeard() {
    return static_cast<int>(std::count(NullPlatform.SoundLog.begin(), NullPlatform.SoundLog.end(),
                                       "PlayPositionalEffect beep.wav"));
}

// The clock stands still while the scene fades out after Escape and in again after "Play": the
// frames drawn meanwhile must not start the beep again. Every countdown beeps four times.
TEST_F(StateMachine, EscapeOnABeepTickBeepsOnceForItAndEveryCountdownFourTimes) {
    const float beepTicks[] = {150, 200, 250, 280};
    for (float escapeTick : {0.0f, 150.0f, 200.0f, 250.0f, 280.0f}) {
        SCOPED_TRACE(escapeTick);
        ResetEverything();
        EnterPlay(false);
        if (escapeTick > 0) {
            while (Game.Match.IntroClock < escapeTick) Frame();
            // The next frame draws the clock at its beep value and leaves play.
            KeyDown(VK_ESCAPE);
            Frame();
            KeyUp(VK_ESCAPE);
            ASSERT_EQ(Game.GameState, LeavingPlay);
            int expected = static_cast<int>(std::count_if(std::begin(beepTicks), std::end(beepTicks),
                                                          [&](float t) { return t <= escapeTick; }));
            EXPECT_EQ(CountdownBeepsHeard(), expected);
            FramesWhile(LeavingPlay);
            while (Game.MenuBrightness < 255) Frame();
            ChoosePlay();
            EXPECT_EQ(Game.Match.IntroClock, escapeTick + 1);
            EXPECT_EQ(CountdownBeepsHeard(), expected);
        }
        // Several frames drawn within each clock value.
        for (int i = 0; i < 1000 && Game.Match.IntroClock < 301; ++i) {
            Frame();
            Frame(0);
        }
        ASSERT_EQ(Game.Match.IntroClock, 301);
        EXPECT_EQ(CountdownBeepsHeard(), 4);
    }

    // A countdown set back to 0 beeps afresh, also for a value that beeped just before.
    ResetPlayRound();
    Game.Match.IntroClock = 0;
    for (int i = 0; i < 1000 && Game.Match.IntroClock < 151; ++i) Frame();
    EXPECT_EQ(CountdownBeepsHeard(), 5);
    Game.Match.IntroClock = 0;
    for (int i = 0; i < 1000 && Game.Match.IntroClock < 301; ++i) Frame();
    ASSERT_EQ(Game.Match.IntroClock, 301);
    EXPECT_EQ(CountdownBeepsHeard(), 9);
}

// Each ring grows by one per game step and starts again from 0 when it reaches 255.
TEST_F(StateMachine, RipplesGrowOncePerGameStepAndWrapAt255) {
    StartGame();
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    const int start[4] = {253, 254, -1, -191};
    std::copy(std::begin(start), std::end(start), Game.Match.RippleRadius);
    Frame(31);
    EXPECT_EQ(std::vector<int>(Game.Match.RippleRadius, Game.Match.RippleRadius + 4), (std::vector<int>{254, 0, 0, -190}));
    Frame(0);  // no game step
    Frame(31);
    EXPECT_EQ(std::vector<int>(Game.Match.RippleRadius, Game.Match.RippleRadius + 4), (std::vector<int>{0, 1, 1, -189}));
}

TEST_F(StateMachine, ExitStillRunsThatFramesTickThenTheLoopEnds) {
    ReachFullMainMenu();
    Game.MenuItem = ExitRow;
    KeyDown(VK_RETURN);
    int pulse = Game.PulseLevel;
    int draws = NullPlatform.DrawSceneCalls;
    NullPlatform.Clock += 16;
    while (!Loop.QuitRequested) LoopPass();
    EXPECT_EQ(Game.PulseLevel, pulse + 1);
    EXPECT_EQ(NullPlatform.DrawSceneCalls, draws + 1);
    EXPECT_EQ(Game.GameState, MainMenu);
    EXPECT_EQ(Loop.ExitStatus, 0);
}

// Who presents the frame: UpdateGame in the steady states, AnimationTick in the fades; and the
// cursor is re-centred in every state.
TEST_F(StateMachine, PresentsAndCursorByState) {
    struct Case {
        int State;
        int ByUpdate, ByTick;
    };
    const Case cases[] = {
        {TitleFade, 1, 0},    {MainMenu, 1, 0},     {OptionsScreen, 1, 0}, {RoundScreen, 1, 0},
        {MenuFadeOut, 1, 0},  {Playing, 1, 0},      {DemoPlayback, 1, 0},  {LeavingPlay, 0, 1},
        {LeavingDemo, 0, 1},  {EnteringPlay, 0, 1}, {EnteringDemo, 0, 1},
    };
    for (const Case& c : cases) {
        ResetEverything();
        StartGame();
        Game.GameState = c.State;
        Game.NextState = c.State == MenuFadeOut ? OptionsScreen : MainMenu;
        Game.FadeLevel = 50;
        Game.MenuBrightness = 100;
        for (int i = 0; i < 60; ++i) Game.DemoList.push_back("1");
        NullPlatform.Presents = 0;
        NullPlatform.CursorCentrings = 0;
        UpdateGame();
        EXPECT_EQ(NullPlatform.Presents, c.ByUpdate) << "state " << c.State;
        EXPECT_EQ(NullPlatform.CursorCentrings, 1) << "state " << c.State;
        Game.GameState = c.State;
        NullPlatform.Presents = 0;
        AnimationTick();
        EXPECT_EQ(NullPlatform.Presents, c.ByTick) << "state " << c.State;
    }
}

TEST_F(StateMachine, PulseRunsFrom100To255AndBackTo99) {
    StartGame();
    std::vector<int> levels;
    for (int i = 0; i < 320; ++i) {
        AnimationTick();
        levels.push_back(Game.PulseLevel);
    }
    EXPECT_EQ(levels[0], 101);
    EXPECT_EQ(levels[154], 255);
    EXPECT_EQ(levels[155], 254);
    EXPECT_EQ(*std::min_element(levels.begin(), levels.end()), 99);
    EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), 255);
    // Falling from 255 it reaches 99 after 156 ticks, then climbs again.
    EXPECT_EQ(levels[155 + 155], 99);
    EXPECT_EQ(levels[155 + 156], 100);
}

TEST_F(StateMachine, IntroClockAndWavePhaseCountInPlayAndDemoOnlyAndStopAt301) {
    StartGame();
    Game.GameState = MainMenu;
    AnimationTick();
    EXPECT_EQ(Game.Match.IntroClock, 0);
    EXPECT_EQ(Game.BarrierWavePhase, 0);
    Game.GameState = Playing;
    for (int i = 0; i < 400; ++i) AnimationTick();
    EXPECT_EQ(Game.Match.IntroClock, 301);
    EXPECT_EQ(Game.BarrierWavePhase, 400);
    Game.GameState = DemoPlayback;
    AnimationTick();
    EXPECT_EQ(Game.BarrierWavePhase, 401);
}

TEST_F(StateMachine, MenuBrightnessByState) {
    struct Case {
        int State;
        float Before, After;
        int StateAfter;
    };
    const Case cases[] = {
        {MainMenu, 100, 105, MainMenu},          {MainMenu, 253, 255, MainMenu},
        {OptionsScreen, 252, 255, OptionsScreen}, {OptionsScreen, -1, 4, OptionsScreen},
        {MenuFadeOut, 6, 1, MenuFadeOut},         {MenuFadeOut, 5, 0, OptionsScreen},
        {RoundScreen, 245, 255, RoundScreen},     {RoundScreen, 0, 15, RoundScreen},
        {LeavingPlay, 200, 0, LeavingPlay},       {Playing, 77, 77, Playing},
    };
    for (const Case& c : cases) {
        ResetEverything();
        Game.GameState = c.State;
        Game.NextState = OptionsScreen;
        Game.FadeLevel = 50;
        Game.MenuBrightness = c.Before;
        AnimationTick();
        EXPECT_EQ(Game.MenuBrightness, c.After) << "state " << c.State << " from " << c.Before;
        EXPECT_EQ(Game.GameState, c.StateAfter) << "state " << c.State << " from " << c.Before;
    }
}

TEST_F(StateMachine, OneGameStepPerFrameAndOnlyAfterTheStepInterval) {
    EnterPlay(true);
    Input.LeftButtonDown = true;
    Frame(100);  // a step now; the next ones are timed from here
    EXPECT_EQ(Game.LastStepTime, NullPlatform.Clock);
    Frame(0);
    float magnitude = Game.Match.Vehicles[BlueSide].Thrust.Magnitude;
    // 15 and 16 ms are under the 0.019 s interval; the step comes at 31.
    Frame(15);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, magnitude);
    Frame(16);
    EXPECT_FLOAT_EQ(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, magnitude + ThrustStep);
    EXPECT_EQ(Game.LastStepTime, NullPlatform.Clock);
    // A late frame still takes one step only.
    Frame(500);
    EXPECT_FLOAT_EQ(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, magnitude + 2 * ThrustStep);
}

}  // namespace

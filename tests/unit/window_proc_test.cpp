#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game_fixture.h"
#include "null/null_platform.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/messages.h"

namespace {

Message Make(unsigned id, uint32_t wParam = 0, uint32_t lParam = 0) {
    Message message;
    message.Id = id;
    message.WParam = wParam;
    message.LParam = lParam;
    return message;
}

std::vector<unsigned> QueuedIds() {
    std::vector<unsigned> ids;
    Message message;
    while (PeekGameMessage(message)) ids.push_back(message.Id);
    return ids;
}

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override { ResetEverything(); }
};

// The press rule: which messages leave the round screen and the demo, and which empty the demo.
TEST_F(WindowMessages, PressRuleByMessageAndState) {
    struct Case {
        const char* Name;
        int StateBefore;
        Message Sent;
        int StateAfter;
        bool DemoEmptied;
    };
    const Case cases[] = {
        {"key down on the round screen", RoundScreen, Make(WM_KEYDOWN, 'A'), Playing, false},
        // A key held since play: its repeats began before the screen.
        {"key repeat on the round screen", RoundScreen, Make(WM_KEYDOWN, 'A', 1u << 30), RoundScreen, false},
        {"left down on the round screen", RoundScreen, Make(WM_LBUTTONDOWN), Playing, false},
        // A button held since play is let go there: a release is no press.
        {"left up on the round screen", RoundScreen, Make(WM_LBUTTONUP), RoundScreen, false},
        {"right down on the round screen", RoundScreen, Make(WM_RBUTTONDOWN), Playing, false},
        {"right up on the round screen", RoundScreen, Make(WM_RBUTTONUP), RoundScreen, false},
        {"key up on the round screen", RoundScreen, Make(WM_KEYUP, 'A'), RoundScreen, false},
        {"system key on the round screen", RoundScreen, Make(WM_SYSKEYDOWN, 'A'), RoundScreen, false},
        // A typed character comes after its key's own key down, which was the press.
        {"character on the round screen", RoundScreen, Make(WM_CHAR, 'a'), RoundScreen, false},
        {"character in a demo", DemoPlayback, Make(WM_CHAR, 'a'), DemoPlayback, false},
        {"key down in a demo", DemoPlayback, Make(WM_KEYDOWN, VK_SPACE), LeavingDemo, true},
        {"key repeat in a demo", DemoPlayback, Make(WM_KEYDOWN, VK_SPACE, 1u << 30), DemoPlayback, false},
        {"left down in a demo", DemoPlayback, Make(WM_LBUTTONDOWN), LeavingDemo, false},
        {"left up in a demo", DemoPlayback, Make(WM_LBUTTONUP), DemoPlayback, false},
        {"right down in a demo", DemoPlayback, Make(WM_RBUTTONDOWN), LeavingDemo, false},
        {"right up in a demo", DemoPlayback, Make(WM_RBUTTONUP), DemoPlayback, false},
        {"key down in the menu", MainMenu, Make(WM_KEYDOWN, VK_RETURN), MainMenu, false},
        {"key down in play", Playing, Make(WM_KEYDOWN, VK_ESCAPE), Playing, false},
    };
    for (const Case& c : cases) {
        ResetEverything();
        Game.GameState = c.StateBefore;
        Game.DemoList = {"1", "2"};
        EXPECT_EQ(WindowProc(c.Sent), 0) << c.Name;
        EXPECT_EQ(Game.GameState, c.StateAfter) << c.Name;
        EXPECT_EQ(Game.DemoList.empty(), c.DemoEmptied) << c.Name;
    }
}

// The round screen between two humans waits a second (64 ticks) before a press lets play go on; on
// one player's it goes on at once. Only a press begun on the screen counts: a key held since play
// repeats there, a button held since play is let go there, a pad's control held since play gives
// no new press; pressed again, each does.
class RoundScreenPress : public GameTest {
protected:
    static constexpr int PadId = 5;
    // In play with a pad, then the round screen as the frames see it, then the time since.
    void ReachRoundScreen(bool two, int32_t since) {
        ResetEverything();
        NullPlatform.Clock = 100000;
        StartGame();
        PadAttached(PadId);
        SetDrivers(Game.Match, DrivenByPlayer, two ? DrivenByPlayer : DrivenByComputer);
        Game.GameState = Playing;
        BuildCommands();
        Game.GameState = RoundScreen;
        BuildCommands();
        NullPlatform.Clock += since;
    }
};

TEST_F(RoundScreenPress, OnlyAPressBegunThereAndBetweenHumansAfterASecond) {
    enum Input { Key, KeyRepeat, LeftDown, LeftUp, RightDown, RightUp, PadButton };
    struct Case {
        const char* Name;
        bool Two;
        int32_t Since;  // milliseconds the screen has shown
        Input Given;
        bool GoesOn;
    };
    const Case cases[] = {
        {"one player: a key at once", false, 0, Key, true},
        {"one player: a key's repeat", false, 5000, KeyRepeat, false},
        {"one player: the left button pressed", false, 0, LeftDown, true},
        {"one player: the left button let go", false, 5000, LeftUp, false},
        {"one player: the right button pressed", false, 0, RightDown, true},
        {"one player: the right button let go", false, 5000, RightUp, false},
        {"one player: a pad button", false, 0, PadButton, true},
        {"two: a key at once", true, 0, Key, false},
        {"two: a key after 63 ticks", true, 984, Key, false},
        {"two: a key after 64 ticks", true, 1000, Key, true},
        {"two: a key's repeat after the second", true, 5000, KeyRepeat, false},
        {"two: the left button let go after the second", true, 5000, LeftUp, false},
        {"two: the right button pressed after the second", true, 1000, RightDown, true},
        {"two: a pad button at once", true, 16, PadButton, false},
        {"two: a pad button after the second", true, 1000, PadButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ReachRoundScreen(c.Two, c.Since);
        switch (c.Given) {
        case Key: WindowProc(Make(WM_KEYDOWN, 'W')); break;
        case KeyRepeat: WindowProc(Make(WM_KEYDOWN, 'W', 1u << 30)); break;
        case LeftDown: WindowProc(Make(WM_LBUTTONDOWN)); break;
        case LeftUp: WindowProc(Make(WM_LBUTTONUP)); break;
        case RightDown: WindowProc(Make(WM_RBUTTONDOWN)); break;
        case RightUp: WindowProc(Make(WM_RBUTTONUP)); break;
        case PadButton: PadButtonChanged(PadId, PadX, true); break;
        }
        EXPECT_EQ(Game.GameState, c.GoesOn ? Playing : RoundScreen);
    }
}

// Controls held from play into the round screen: a key (its repeats), the left button, a pad's
// trigger. None lets play go on however long they are held; pressed afresh, each does.
TEST_F(RoundScreenPress, ControlsHeldFromPlayWaitForAFreshPress) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two players" : "one player");
        ReachRoundScreen(two, 0);
        Game.GameState = Playing;
        BuildCommands();
        WindowProc(Make(WM_KEYDOWN, 'W'));
        WindowProc(Make(WM_LBUTTONDOWN));
        PadAxisMoved(PadId, PadTriggerRight, 32767);
        Game.GameState = RoundScreen;
        for (int tick = 0; tick < 3 * 64; ++tick) {
            NullPlatform.Clock += 16;
            BuildCommands();
            WindowProc(Make(WM_KEYDOWN, 'W', 1u << 30));
        }
        WindowProc(Make(WM_LBUTTONUP));
        PadAxisMoved(PadId, PadTriggerRight, 0);
        ASSERT_EQ(Game.GameState, RoundScreen);
        PadAxisMoved(PadId, PadTriggerRight, 32767);
        EXPECT_EQ(Game.GameState, Playing);
    }
}

TEST_F(WindowMessages, KeysAndButtonsKeepTheirState) {
    WindowProc(Make(WM_KEYDOWN, VK_LEFT));
    WindowProc(Make(WM_KEYDOWN, 254));
    EXPECT_EQ(Input.KeyTable[VK_LEFT], 1);
    EXPECT_EQ(Input.KeyTable[254], 1);
    Input.KeyTable[VK_LEFT] = 0;  // the game consumes a press; an auto-repeat sets it again
    WindowProc(Make(WM_KEYDOWN, VK_LEFT));
    EXPECT_EQ(Input.KeyTable[VK_LEFT], 1);
    ReleaseTappedKeys();  // as after a frame, which has seen the key down
    WindowProc(Make(WM_KEYUP, VK_LEFT));
    EXPECT_EQ(Input.KeyTable[VK_LEFT], 0);
    EXPECT_EQ(Input.KeyTable[254], 1);

    WindowProc(Make(WM_LBUTTONDOWN));
    WindowProc(Make(WM_RBUTTONDOWN));
    EXPECT_TRUE(Input.LeftButtonDown);
    EXPECT_TRUE(Input.RightButtonDown);
    WindowProc(Make(WM_LBUTTONUP));
    EXPECT_FALSE(Input.LeftButtonDown);
    EXPECT_TRUE(Input.RightButtonDown);
    WindowProc(Make(WM_RBUTTONUP));
    EXPECT_FALSE(Input.RightButtonDown);

    // Alt combinations are system keys: they never reach the key table.
    WindowProc(Make(WM_SYSKEYDOWN, 'X'));
    EXPECT_EQ(Input.KeyTable['X'], 0);
}

TEST_F(WindowMessages, OnlyMinimisingStopsTheDrawing) {
    const std::pair<uint32_t, bool> cases[] = {
        {0x00000000, true},   // deactivated, not minimised
        {0x00010000, false},  // deactivated and minimised
        {0x00000001, true},   // activated
        {0x00010001, false},  // activated while minimised
    };
    for (const auto& [wParam, active] : cases) {
        Input.WindowActive = !active;
        WindowProc(Make(WM_ACTIVATE, wParam));
        EXPECT_EQ(Input.WindowActive, active) << std::hex << wParam;
    }
}

TEST_F(WindowMessages, ClosingPostsTheQuitMessage) {
    WindowProc(Make(WM_CLOSE));
    EXPECT_EQ(QueuedIds(), std::vector<unsigned>{WM_QUIT});
    EXPECT_EQ(NullPlatform.WindowCloses, 0);  // the window stays until shut-down

    // Alt+F4 is a system key whose default handling asks to close; the loop then quits.
    NullPlatform.PendingEvents.push_back(Make(WM_SYSKEYDOWN, 115));
    LoopPass();
    EXPECT_FALSE(Loop.QuitRequested);
    LoopPass();
    EXPECT_FALSE(Loop.QuitRequested);
    LoopPass();
    EXPECT_TRUE(Loop.QuitRequested);
    EXPECT_EQ(NullPlatform.DrawSceneCalls, 0);
}

TEST_F(WindowMessages, ScreenSaverAndMonitorPowerAreRefused) {
    for (uint32_t command : {SC_SCREENSAVE, SC_MONITORPOWER}) {
        EXPECT_EQ(WindowProc(Make(WM_SYSCOMMAND, command)), 0);
        EXPECT_TRUE(QueuedIds().empty());
    }
    EXPECT_EQ(Game.GameState, TitleFade);
    EXPECT_TRUE(Input.WindowActive);
}

// A quick tap: its key-down and key-up both arrive before the next frame, as from one batch of
// events. The key stays down in KeyTable until a frame has run, so the game sees the tap once.
class KeyTaps : public GameTest {
protected:
    // The messages are handled by the real loop, one per pass, with no frame between them.
    void Batch(std::initializer_list<Message> messages) {
        int draws = NullPlatform.DrawSceneCalls;
        for (const Message& message : messages) NullPlatform.PendingEvents.push_back(message);
        for (size_t i = 0; i < messages.size(); ++i) LoopPass();
        ASSERT_EQ(NullPlatform.DrawSceneCalls, draws) << "a frame ran inside the batch";
    }
    void Tap(int key) { Batch({Make(WM_KEYDOWN, key), Make(WM_KEYUP, key)}); }
};

TEST_F(KeyTaps, ATapMovesTheMenuOnceAndIsThenReleased) {
    ReachFullMainMenu();
    NullPlatform.SoundLog.clear();
    Tap(VK_DOWN);
    EXPECT_EQ(Input.KeyTable[VK_DOWN], 1);
    Frame();
    EXPECT_EQ(Game.MenuItem, 1);
    EXPECT_EQ(Input.KeyTable[VK_DOWN], 0);
    Frame();
    EXPECT_EQ(Game.MenuItem, 1);
    EXPECT_EQ(NullPlatform.SoundLog, std::vector<std::string>{"PlayEffect Mbeep.wav"});

    // Enter, which the menu does not clear, acts in one frame only: "Options" is chosen once.
    Tap(VK_RETURN);
    Frame();
    EXPECT_EQ(Game.GameState, MenuFadeOut);
    EXPECT_EQ(Game.NextState, OptionsScreen);
    EXPECT_EQ(Input.KeyTable[VK_RETURN], 0);
}

TEST_F(KeyTaps, ATapOfAnArrowTurnsInOneGameStepAndATappedEscapeLeavesPlay) {
    EnterPlay(true);
    float heading = Game.Match.Vehicles[BlueSide].Heading;
    Tap(VK_LEFT);
    Frame(31);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, heading - 2);
    Frame(31);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, heading - 2);

    Tap(VK_ESCAPE);
    Frame();
    EXPECT_EQ(Game.GameState, LeavingPlay);
    EXPECT_EQ(Input.KeyTable[VK_ESCAPE], 0);
}

TEST_F(KeyTaps, OnlyAReleaseBeforeAnyFrameWaits) {
    StartGame();
    // Seen down by a frame: released at once.
    KeyDown(VK_LEFT);
    Frame();
    KeyUp(VK_LEFT);
    EXPECT_EQ(Input.KeyTable[VK_LEFT], 0);
    // Pressed again within the same batch: held after the frame.
    Batch({Make(WM_KEYDOWN, VK_RIGHT), Make(WM_KEYUP, VK_RIGHT), Make(WM_KEYDOWN, VK_RIGHT)});
    Frame();
    EXPECT_EQ(Input.KeyTable[VK_RIGHT], 1);
    KeyUp(VK_RIGHT);
    EXPECT_EQ(Input.KeyTable[VK_RIGHT], 0);
}

}  // namespace

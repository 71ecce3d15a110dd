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
    float heading = Game.Player.Heading;
    Tap(VK_LEFT);
    Frame(31);
    EXPECT_EQ(Game.Player.Heading, heading - 2);
    Frame(31);
    EXPECT_EQ(Game.Player.Heading, heading - 2);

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

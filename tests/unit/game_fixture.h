// A fresh game on the null platform, and small drivers for the real main loop.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "display/window.h"
#include "game/game.h"
#include "null/null_platform.h"
#include "opponent/opponent.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/messages.h"
#include "shell/settings.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEverything(); }

    // What the entry does before its loop: the first opening runs the start-up loading.
    void StartGame() {
        ASSERT_TRUE(OpenGameWindow("Quorvane", Settings.ScreenWidth, Settings.ScreenHeight, Settings.ColourDepth,
                                   Settings.FullScreen));
        ASSERT_EQ(Game.GameState, TitleFade);
    }

    // One pass of the loop with the clock moved on (one system tick by default): a frame when no
    // message waits.
    void Frame(int32_t clockStep = 16) {
        NullPlatform.Clock += clockStep;
        LoopPass();
    }

    // A window message handled by the real loop.
    void Send(unsigned id, uint32_t wParam = 0) {
        Message message;
        message.Id = id;
        message.WParam = wParam;
        NullPlatform.PendingEvents.push_back(message);
        LoopPass();
    }
    void KeyDown(int virtualKey) { Send(WM_KEYDOWN, static_cast<uint32_t>(virtualKey)); }
    void KeyUp(int virtualKey) { Send(WM_KEYUP, static_cast<uint32_t>(virtualKey)); }
    void Press(int virtualKey) {
        KeyDown(virtualKey);
        KeyUp(virtualKey);
    }

    // Frames until the state changes (at most limit); returns how many frames it took.
    int FramesWhile(int state, int limit = 10000) {
        int frames = 0;
        while (Game.GameState == state && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // From start-up to the main menu at full brightness.
    void ReachFullMainMenu() {
        StartGame();
        FramesWhile(TitleFade);
        ASSERT_EQ(Game.GameState, MainMenu);
        while (Game.MenuBrightness < 255) Frame();
    }

    // Enter on the selected item of the main menu, then through the menu fade-out and the scene
    // fade-in into Playing.
    void ChoosePlay() {
        KeyDown(VK_RETURN);
        Frame();
        KeyUp(VK_RETURN);
        FramesWhile(MenuFadeOut);
        FramesWhile(EnteringPlay);
        ASSERT_EQ(Game.GameState, Playing);
    }

    // "Play" from the full main menu, through the fades, into Playing; with the countdown run out
    // when skipCountdown.
    void EnterPlay(bool skipCountdown) {
        ReachFullMainMenu();
        Game.MenuItem = 0;
        ChoosePlay();
        if (skipCountdown) {
            while (Game.Match.IntroClock < 301) Frame();
        }
    }
};

// Runs a test inside a fresh temporary folder as the working directory, and goes back after it.
class ScratchFolder {
public:
    ScratchFolder() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        previous_ = std::filesystem::current_path();
        path_ = std::filesystem::temp_directory_path() /
                ("quorvane-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

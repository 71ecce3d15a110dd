#include "shell/main_loop.h"

#include "display/window.h"
#include "game/game.h"
#include "render/render.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/settings.h"

FrameTimerRecord FrameTimer;
LoopState Loop;

namespace {

// Seconds between two readings of the millisecond clock, as every time test takes them.
double SecondsBetween(int32_t earlier, int32_t later) { return static_cast<double>(later - earlier) * 0.001; }

// The title picture dims by 4 in each frame in which the clock has advanced; below 2 the menu shows.
void StepTitleCountdown() {
    int32_t now = MillisecondClock();
    if (Game.GameState != TitleFade || SecondsBetween(Loop.TitleStepTime, now) < 1e-7) return;
    Loop.TitleStepTime = MillisecondClock();
    Game.MenuBrightness -= 4.0f;
    if (Game.MenuBrightness < 2.0f) Game.GameState = MainMenu;
}

void StepAnimationClock() {
    int32_t now = MillisecondClock();
    if (SecondsBetween(Loop.LastTickTime, now) < static_cast<double>(Settings.TickInterval)) return;
    Loop.LastTickTime = MillisecondClock();
    AnimationTick();
}

}  // namespace

void RunFrame() {
    FrameTimer.TimeScale = 1.0f;
    if (Input.WindowActive && !DrawScene()) {
        Loop.QuitRequested = true;
        return;
    }
    StepTitleCountdown();
    UpdateGame();
    StepAnimationClock();
}

void LoopPass() {
    Message message;
    if (!PeekGameMessage(message)) {
        int presented = PresentedFrames();
        RunFrame();
        ReleaseTappedKeys();
        // Between two ticks of the clock a fade has nothing new to show: rather than draw the same
        // picture again at once, sleep until the next tick can change it.
        if (PresentedFrames() == presented && !Loop.QuitRequested) WaitForNextFrame();
        return;
    }
    if (message.Id == WM_QUIT) {
        Loop.QuitRequested = true;
        return;
    }
    WindowProc(message);
}

int RunGame() {
    Loop.QuitRequested = false;
    if (SettingsPath.empty()) SettingsPath = SettingsPathFor(ExecutablePath());
    ReadSettings();
    if (!OpenGameWindow("Quorvane", Settings.ScreenWidth, Settings.ScreenHeight, Settings.ColourDepth,
                        Settings.FullScreen)) {
        // The message has been shown; put the desktop back as it was and report the failure.
        CloseGameWindow();
        return 1;
    }
    while (!Loop.QuitRequested) LoopPass();
    CloseDemoWriter();
    CloseGameWindow();
    return Loop.ExitStatus;
}

// The game record, the per-frame update by state and the animation tick.
#include <cmath>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/commands.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/net_play.h"
#include "shell/platform.h"
#include "shell/settings.h"

GameRecord Game;

namespace {

double SecondsSince(int32_t earlier, int32_t now) { return static_cast<double>(now - earlier) * 0.001; }

void RememberWindowMode() {
    Game.OpenedMode.Width = Settings.ScreenWidth;
    Game.OpenedMode.Height = Settings.ScreenHeight;
    Game.OpenedMode.Bits = Settings.ColourDepth;
    Game.OpenedMode.FullScreen = Settings.FullScreen;
}

// Play and demo playback; the state is tested once, and every step below runs to the end even when
// one of them changes it.
void RunPlayFrame() {
    Game.FadeLevel = 100;
    if (Game.GameState == Playing) {
        Game.HasPlayed = true;
        DriveSides();
    }
    PresentFrame();
    if (Game.GameState == Playing && TakeMenuAction(MenuBack)) LeavePlayForMenu();
    if (Game.Match.IntroClock > 300) {
        if (Game.GameState == Playing) SteerByMouse();
        if (Game.GameState == Playing && Game.Match.IntroClock == 301) UpdatePlayEngineSounds();
    }
    if (SecondsSince(Game.LastStepTime, MillisecondClock()) >= static_cast<double>(Settings.StepInterval)) {
        RunGameStep();
    }
}

// The scene fades by one level per tick and lands on 0 or 100 exactly.
void FadeSceneOut(int stateAfter) {
    Game.MenuBrightness = 0;
    Game.FadeLevel -= FrameTimer.TimeScale;
    Game.FadeFactor = Game.FadeLevel * 0.01f;
    PresentFrame();
    if (Game.FadeLevel <= 0) {
        Game.FadeLevel = 0;
        Game.GameState = stateAfter;
    }
}

void FadeSceneIn(int stateAfter) {
    Game.FadeLevel += FrameTimer.TimeScale;
    Game.FadeFactor = Game.FadeLevel * 0.01f;
    PresentFrame();
    if (Game.FadeLevel >= 100) {
        Game.FadeLevel = 100;
        Game.GameState = stateAfter;
    }
}

void CapMenuBrightness() {
    if (Game.MenuBrightness > 255) Game.MenuBrightness = 255;
}

}  // namespace

bool UpdateGame() {
    BuildCommands();
    if (RunNetworkFrame()) {
        CentreCursor();
        return true;
    }
    if (Game.GameState == TitleFade || Game.GameState == MenuFadeOut) PresentFrame();
    if (Game.GameState == RoundScreen) {
        ResetPlayRound();
        Game.FadeLevel = 100;
        Game.FadeFactor = 1.0f;
        PresentFrame();
    }
    if (Game.GameState == OptionsScreen && !RunOptionsScreen()) return false;
    // A player who leaves the window (another window takes the focus, or this one is minimised)
    // finds the round waiting on the main menu, as after Escape; a demo goes on.
    const bool leftWindow = !Input.WindowFocused || Input.WindowLeft;
    Input.WindowLeft = false;
    if (Settings.PauseOnLeave && leftWindow && (Game.GameState == Playing || Game.GameState == EnteringPlay))
        LeavePlayForMenu();
    if (Game.GameState == MoreOptionsScreen) RunMoreOptionsScreen();
    if (Game.GameState == MainMenu) RunMainMenu();
    if (Game.GameState == Playing || Game.GameState == DemoPlayback) RunPlayFrame();
    CentreCursor();
    return true;
}

void AnimationTick() {
    if (NetworkPlayActive() || Game.GameState == NetworkPage) {
        NetworkAnimationTick();
        return;
    }
    float timeScale = FrameTimer.TimeScale;
    if (Game.GameState == LeavingPlay) FadeSceneOut(Game.NextState);
    if (Game.GameState == LeavingDemo) FadeSceneOut(MainMenu);
    if (Game.GameState == EnteringPlay) FadeSceneIn(Playing);
    if (Game.GameState == EnteringDemo) FadeSceneIn(DemoPlayback);

    if (Game.GameState == Playing || Game.GameState == DemoPlayback) {
        float& clock = Game.Match.IntroClock;
        clock += timeScale;
        Game.BarrierWavePhase = static_cast<int>(Game.BarrierWavePhase + timeScale);
        if (clock > 301) clock = 301;
    }

    // The pulse climbs from 100 to 255 and falls back to 99, one level per tick.
    float step = Game.PulseFalling ? -timeScale : timeScale;
    Game.PulseLevel = static_cast<int>(Game.PulseLevel + step);
    if (Game.PulseLevel >= 255) Game.PulseFalling = !Game.PulseFalling;
    if (Game.PulseLevel < 100) Game.PulseFalling = !Game.PulseFalling;

    if (Game.GameState == OptionsScreen || Game.GameState == MoreOptionsScreen) {
        Game.MenuBrightness += 5 * timeScale;
        CapMenuBrightness();
    }
    if (Game.GameState == MainMenu) {
        Game.MenuBrightness += 5 * timeScale;
        CapMenuBrightness();
    } else if (Game.GameState == MenuFadeOut) {
        Game.MenuBrightness -= 5 * timeScale;
        if (Game.MenuBrightness < 1) Game.GameState = Game.NextState;
        CapMenuBrightness();
    }
    if (Game.GameState == RoundScreen) {
        Game.MenuBrightness += 15;
        CapMenuBrightness();
    }
}

bool CountdownBeeps(float introClock) {
    return introClock == 150 || introClock == 200 || introClock == 250 || introClock == 280;
}

bool CountdownBeepBetween(float after, float upTo) {
    for (float value : {150.0f, 200.0f, 250.0f, 280.0f})
        if (value > after && value <= upTo) return true;
    return false;
}

void SoundCountdownBeep() {
    const float clock = Game.Match.IntroClock;
    if (clock < Game.LastBeepClock) Game.LastBeepClock = -1;
    if (NetworkPlayActive()) {
        // A network match's clock moves by the ticks of a whole step and may pass over a value:
        // the value passed since the last frame drawn beeps.
        const bool due = CountdownBeepBetween(Game.LastBeepClock, clock);
        Game.LastBeepClock = clock;
        if (due) PlayPositionalEffect("beep.wav");
        return;
    }
    if (!CountdownBeeps(clock) || clock == Game.LastBeepClock) return;
    Game.LastBeepClock = clock;
    PlayPositionalEffect("beep.wav");
}

void LeavePlayForMenu() {
    StopAllSounds();
    Game.NextState = MainMenu;
    Game.GameState = LeavingPlay;
}

void ApplyStartValues() {
    Game.CameraPitch = 20.0f;
    Game.CameraYaw = 45.0f;
    Game.Match.IntroClock = 0;
    Game.PulseLevel = 100;
    Game.MenuBrightness = 255;
    RememberWindowMode();
    if (Game.RecordDemo) OpenDemoWriter("New.Demo");
}

void ApplyReloadValues() {
    Game.MenuBrightness = 255;
    Game.GameState = TitleFade;
    RememberWindowMode();
}

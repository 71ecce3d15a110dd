// The game record, the per-frame update by state and the animation tick.
#include <cmath>
#include <utility>

#include "audio/audio.h"
#include "game/game.h"
#include "opponent/opponent.h"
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

// One game step of play or demo playback. Each part tests GameState when it is reached.
void RunGameStep() {
    Game.LastStepTime = MillisecondClock();
    if (Game.GameState == DemoPlayback) ReadDemoRecord();
    if (Game.GameState == Playing && Game.RecordDemo) WriteDemoRecord();
    CollideVehicles();
    if (Game.GameState == DemoPlayback && EitherVehicleOutside()) {
        Game.GameState = LeavingDemo;
        Game.DemoList.clear();
    }
    if (Game.GameState == Playing && EitherVehicleOutside()) EndRound();
    AdvanceRipples();
    if (Game.GameState == Playing) TurnByArrowKeys();

    // The player's buttons steer only in play; in a demo neither vehicle is driven.
    bool playing = Game.GameState == Playing;
    bool demo = Game.GameState == DemoPlayback;
    StepVehicle(Game.Player, playing && PlayerThrustButton(), playing && PlayerBrakeButton(),
                FrameTimer.TimeScale);
    StepVehicle(Game.Computer, !demo && Game.OpponentThrust, !demo && Game.OpponentBrake, FrameTimer.TimeScale);
}

// Play and demo playback; the state is tested once, and every step below runs to the end even when
// one of them changes it.
void RunPlayFrame() {
    Game.FadeLevel = 100;
    if (Game.GameState == Playing) {
        Game.HasPlayed = true;
        // With two players the computer's code does not run: player 2 fills in its switches.
        if (Game.TwoPlayers) TakeSecondPlayerButtons();
        else RunOpponent();
    }
    PresentFrame();
    if (Game.GameState == Playing && TakeMenuAction(MenuBack)) LeavePlayForMenu();
    if (Game.IntroClock > 300) {
        if (Game.GameState == Playing) SteerByMouse();
        if (Game.GameState == Playing && Game.IntroClock == 301) UpdateEngineSounds();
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

void AdvanceRipples() {
    // Each ring grows by one per game step and starts again at 255.
    for (int& radius : Game.RippleRadius) {
        radius += 1;
        if (radius >= 255) radius = 0;
    }
}

float Bearing(float dx, float dz) {
    if (dx == 0 || dz == 0) return 0;
    return static_cast<float>(std::atan2(static_cast<double>(dz), static_cast<double>(dx)) * 180.0 / Pi);
}

bool UpdateGame() {
    BuildCommands();
    if (RunNetworkFrame()) {
        CentreCursor();
        return true;
    }
    if (Game.GameState == TitleFade || Game.GameState == MenuFadeOut) PresentFrame();
    if (Game.GameState == RoundScreen) {
        ResetRound();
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
        Game.IntroClock += timeScale;
        Game.BarrierWavePhase = static_cast<int>(Game.BarrierWavePhase + timeScale);
        if (Game.IntroClock > 301) Game.IntroClock = 301;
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
    if (Game.IntroClock < Game.LastBeepClock) Game.LastBeepClock = -1;
    if (NetworkPlayActive()) {
        // A network match's clock moves by the ticks of a whole step and may pass over a value:
        // the value passed since the last frame drawn beeps.
        const bool due = CountdownBeepBetween(Game.LastBeepClock, Game.IntroClock);
        Game.LastBeepClock = Game.IntroClock;
        if (due) PlayPositionalEffect("beep.wav");
        return;
    }
    if (!CountdownBeeps(Game.IntroClock) || Game.IntroClock == Game.LastBeepClock) return;
    Game.LastBeepClock = Game.IntroClock;
    PlayPositionalEffect("beep.wav");
}

void SwitchMatch(bool twoPlayers) {
    if (Game.TwoPlayers == twoPlayers) return;
    ModeMatch& other = Game.OtherMatch;
    std::swap(Game.MatchStarted, other.MatchStarted);
    ForEachMatchField(Game, other, [](auto& mine, auto& waiting) { std::swap(mine, waiting); });
    std::swap(Opponent, WaitingOpponent);
    Game.TwoPlayers = twoPlayers;
}

void LeavePlayForMenu() {
    StopAllSounds();
    Game.NextState = MainMenu;
    Game.GameState = LeavingPlay;
}

void ApplyStartValues() {
    Game.CameraPitch = 20.0f;
    Game.CameraYaw = 45.0f;
    Game.IntroClock = 0;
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

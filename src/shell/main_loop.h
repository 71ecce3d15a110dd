// Start-up, the main loop with its frame order and clocks, and shut-down.
#pragma once

#include <cstdint>

// Set to exactly 1.0 at the start of every frame: the factor on every per-step and per-tick change.
struct FrameTimerRecord {
    float TimeScale = 1.0f;
};
extern FrameTimerRecord FrameTimer;

// The loop's own state, kept for the whole run.
struct LoopState {
    bool QuitRequested = false;  // the loop runs while this is false
    int32_t TitleStepTime = 0;   // clock value of the last title-countdown step
    int32_t LastTickTime = 0;    // clock value of the last AnimationTick
    int ExitStatus = 0;          // the process's exit status once the loop has ended
};
extern LoopState Loop;

// Reads the settings, opens the window, runs the loop until quit and shuts down. Returns the exit
// status. Called by main.
int RunGame();

// One pass of the main loop: takes one pending message, or runs one frame when none is pending;
// after a frame that presented nothing it waits for the next tick. Called by RunGame and by tests.
void LoopPass();

// One frame: frame timer, DrawScene, title countdown, UpdateGame, animation tick.
void RunFrame();

// The game record and the game logic: state machine, menus, motion, collisions, rounds and demos.
// Nothing here includes a library header; the platform is reached through shell/platform.h,
// display/window.h and audio/audio.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum GameStateValue : int {
    MainMenu = 0,
    Playing = 1,
    OptionsScreen = 2,
    RoundScreen = 3,
    TitleFade = 4,
    DemoPlayback = 5,
    LeavingPlay = 6,
    LeavingDemo = 8,
    EnteringPlay = 9,
    EnteringDemo = 10,
    MenuFadeOut = 11,
};

struct ThrustVector {
    float X = 0, Z = 0;     // the vector, valid right after SetThrustVector
    float Magnitude = 0;    // grows while thrusting
    float Heading = 0;      // degrees; the heading the vector was last built from
};

struct Vehicle {
    float X = 0, Z = 0;     // floor position; the arena centre is (0, 0)
    float Heading = 0;      // degrees, never wrapped; points along (cos, sin) in (X, Z)
    ThrustVector Thrust;
    struct {
        float X = 0, Z = 0; // distance per game step
    } Velocity;
};

constexpr float MaxSpeed = 0.9f;       // speed limit of both vehicles
constexpr float ThrustStep = 2e-05f;   // thrust ramp and friction per game step

struct GameRecord {
    // Screen flow: which page or scene shows and how bright it is.
    int GameState = TitleFade;
    int NextState = MainMenu;     // entered when a fade-out ends
    int MenuItem = 0;             // main menu 0..2, options 0..4
    float MenuBrightness = 0;     // 0..255: pages and title
    float FadeLevel = 0;          // 0..100: the 3D scene
    float FadeFactor = 0;         // FadeLevel x 0.01

    // Kept for the whole run.
    bool MatchStarted = false;    // "Play" has been chosen at least once
    bool HasPlayed = false;       // Playing has run at least once: no more attract mode
    int32_t IdleStart = 0;        // clock value from which the idle menu is timed
    float IntroClock = 0;         // arena build-up and countdown, 0..301
    int BarrierWavePhase = 0;     // degrees
    int PulseLevel = 0;           // 99..255 once started
    bool PulseFalling = false;
    float CameraPitch = 0;        // overview camera, set by the start-up loading
    float CameraYaw = 0;
    int PlayerMatches = 0, ComputerMatches = 0;

    // The match and the round in progress.
    int PlayerPoints = 0, ComputerPoints = 0;
    int RoundNumber = 0;          // rounds played in this match
    Vehicle Player, Computer;
    bool OpponentThrust = false, OpponentBrake = false;
    int RippleRadius[4] = {};

    // Paces of the game step and the engine sound.
    int32_t LastStepTime = 0;
    int32_t LastSoundTime = 0;

    // Demo playback and recording.
    std::vector<std::string> DemoList;  // lines of the demo being played
    int DemoLine = 0;                   // next line of DemoList to read
    bool RecordDemo = false;            // nothing in the game turns this on
};
extern GameRecord Game;

// Bearing of (dx, dz) in degrees: 0 when either is exactly 0, otherwise atan2(dz, dx).
float Bearing(float dx, float dz);

// One frame of game logic, by GameState; false when re-creating the window from the options screen
// failed. Called by the main loop after DrawScene.
bool UpdateGame();

// Fades, IntroClock, pulse and menu brightness. Called by the main loop when TickInterval has passed.
void AnimationTick();

// Start values of the first-start loading, and what the reloading after a new window sets.
void ApplyStartValues();
void ApplyReloadValues();

// Start positions, zero motion, the opponent reset and the ripples. Scores and IntroClock stay.
void ResetRound();

// Closes the demo recorder's file if one is being written. Called at shut-down.
void CloseDemoWriter();

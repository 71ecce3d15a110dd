// Null and scripted stand-ins for the platform, the window, the sound and the scene, for the tests
// and the data generator. Every service records what the game asked of it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shell/platform.h"

struct NullPlatformState {
    int32_t Clock = 0;                  // what MillisecondClock returns
    int CursorTravelX = 0;              // added to 160 by ReadCursorX; zeroed by CentreCursor
    bool AsyncKeys[256] = {};           // AsyncKeyDown by virtual-key code
    std::vector<Message> PendingEvents; // moved into the message queue by PumpPlatformEvents
    int Presents = 0;                   // PresentFrame calls
    int FrameWaits = 0;                 // WaitForNextFrame calls

    // Time that runs as on the real platform, for the pacing tests: PresentFrame waits for the
    // frame's due time at the display's rate and WaitForNextFrame for the clock's next tick, both
    // moving Now on; Clock follows Now. Off: time moves only when a test moves Clock.
    bool TimeRuns = false;
    int RefreshRate = 60;       // frames a second
    int64_t Now = 0;            // microseconds
    int64_t NextFrameDue = 0;   // microseconds; 0 before the first frame
    int CursorCentrings = 0;            // CentreCursor calls
    bool TextInput = false;             // what the last SetTextInput asked
    int DrawSceneCalls = 0;

    // The window: each OpenGameWindow takes the next result (true when none is scripted).
    std::deque<bool> OpenResults;
    int WindowOpens = 0;
    int WindowCloses = 0;
    struct OpenCall {
        int Width, Height, Bits;
        bool FullScreen;
    };
    std::vector<OpenCall> OpenCalls;
    // What DesktopSize gives: one of the seven sizes by default, so that the options list only them.
    int DesktopWidth = 640, DesktopHeight = 480;
    bool ToggleResult = true;                       // what ToggleFullScreen gives
    int Toggles = 0;                                // ToggleFullScreen calls

    // Sound operations in the order the game made them, e.g. "PlayEffect Mbeep.wav",
    // "SetEffectPosition 10 90", "ReplayEffect", "StopAllSounds", "RestartEffectPath".
    std::vector<std::string> SoundLog;

    // Each impact the game signalled.
    std::vector<ImpactKind> Impacts;
    std::vector<int> ImpactPlayers;  // whose pads each impact was for (-1: everybody's)

    // Message boxes shown ("caption: text") and the answer every box gets.
    std::vector<std::string> MessageBoxes;
    int MessageBoxAnswer = IDOK;

    std::string ExecutablePath = "quorvane";  // what ExecutablePath gives: where the settings are looked for
};
extern NullPlatformState NullPlatform;

// Back to a fresh start: the null platform, the message queue, the game record, the input state,
// the loop state, the opponent and the settings (SettingsPath emptied). Called by test fixtures.
void ResetEverything();

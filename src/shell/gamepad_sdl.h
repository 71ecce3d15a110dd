// Game controllers on SDL, a second source of the input the keyboard and mouse make, and the
// virtual controller that tests play with. SDL build only: the core never includes this.
#pragma once

#include <SDL.h>

#include <cstdint>

// How far a stick or trigger must go, in SDL's axis units (a stick runs -32768..32767, a trigger
// 0..32767). A stick inside the dead zone is at rest; past it, steering grows to the full rate at
// full deflection. A trigger or a stick direction counts as pressed past the press point and as let
// go again only below the release point, so that a value resting near the line cannot chatter.
constexpr int StickDeadZone = 7000;
constexpr int TriggerPressPoint = 16384;    // about half-way
constexpr int TriggerReleasePoint = 12288;
constexpr int StickPressPoint = 16384;      // the stick as arrow keys in the menus
constexpr int StickReleasePoint = 12288;

// Full deflection of the stick turns the vehicle this fast, whatever the frame rate.
constexpr double FullSteeringDegreesPerSecond = 180.0;

// A direction held in the menus repeats as the keyboard's auto-repeat does: the first repeat after
// this long, then one every RepeatPeriod.
constexpr int64_t RepeatDelayMicroseconds = 400000;
constexpr int64_t RepeatPeriodMicroseconds = 100000;

// Opens SDL's game controller support (its mapping database and SDL_GAMECONTROLLERCONFIG); the pads
// present now arrive as events, like the ones plugged in later. Called by UpdateGamepads when due,
// and by tests.
void StartGamepads();

// Has the game controllers start, with the test pad, once the first title frame has been presented:
// opening SDL's support for them takes some 10 ms, which the first frames need more, and nobody
// plays before the title has shown. Called by InitPlatform.
void StartGamepadsAfterTheTitle();

// Starts the pads now if they still wait for the title: a question shown before it is answered
// with them too. Called by the question page.
void StartGamepadsNow();

// Lets go of everything the pads hold, closes them and SDL's controller support. For tests.
void StopGamepads();

// Handles one controller event (added, removed, button, axis) and returns true, or returns false for
// any other event. Called by PumpPlatformEvents for each event.
bool HandleGamepadEvent(const SDL_Event& event);

// Starts the pads when due, and repeats the directions held in the menus. Called by
// PumpPlatformEvents after the events.
void UpdateGamepads();

// The sticks' steering since the last centring, as mouse travel in pixels: whole degrees times 10,
// so the game's tenth of the travel turns by exactly those degrees and no fraction is lost. Read
// by ReadCursorX.
int GamepadSteeringTravel();

// Takes the degrees the last GamepadSteeringTravel reported (or, unread, the whole degrees so far)
// out of the steering owed; the fraction carries into the next frame. Called by CentreCursor.
void CentreGamepadSteering();

// True while a pad holds the control standing for the mouse button or key (VK_LBUTTON,
// VK_RBUTTON, VK_LEFT, ...). Read by AsyncKeyDown.
bool GamepadHoldsKey(int virtualKey);

// True while at least one game controller is open (Input.PadConnected follows it).
bool GamepadConnected();

// How many game controllers the game has open: every one SDL lists once the events are taken.
// For tests.
int GamepadsOpen();

// The clock of the pads' repeats and steering, in microseconds; tests put their own in its place.
extern uint64_t (*GamepadMicroseconds)();

// ---- A pad of the tests' own

// What a test build adds beside the real pads: started with them, and fed before every pump's
// events. Empty in the game; the test pad (test_pad_sdl.cpp, built only into the tests and the
// test build of the game) fills it in as the program starts.
struct TestPadHooks {
    void (*Start)() = nullptr;
    void (*Feed)() = nullptr;
};
extern TestPadHooks TestPadSource;

// Starts the test pad when there is one. Called with StartGamepads when the game starts its pads.
void StartTestPad();

// Applies the lines written to the test pad's file since the last call, when there is a test pad.
// Called by PumpPlatformEvents before it takes the events, and by the question page.
void FeedTestPad();

// ---- The virtual controller (test_pad_sdl.cpp: the tests and the test build of the game only)

// Attaches a virtual controller with every button and axis of a standard pad, which SDL maps as a
// game controller; its triggers start released. Returns the joystick that drives it, or nullptr.
// rumble, when given, is told every rumble the game asks of it (0, 0 when one ends).
SDL_Joystick* AttachVirtualPad(const char* name, int (*rumble)(void* userdata, Uint16 low, Uint16 high) = nullptr,
                               void* userdata = nullptr);

// Detaches the virtual controller that the joystick drives, and closes the joystick.
void DetachVirtualPad(SDL_Joystick*& joystick);

// Sets an axis in the controller's units (sticks -32768..32767, triggers 0..32767) or a button.
void SetVirtualPadAxis(SDL_Joystick* joystick, SDL_GameControllerAxis axis, int value);
void SetVirtualPadButton(SDL_Joystick* joystick, SDL_GameControllerButton button, bool down);

// The test switch of the test build: with QUORVANE_TEST_PAD naming a FIFO or a regular file, a
// virtual controller is attached when the pads start and driven by the lines written to that file
// (see HACKING.md). Without the variable it does nothing. These two fill TestPadSource in.
void StartTestPadFile();
void FeedTestPadFile();

// Game controllers on SDL, reported to the input layer as the devices they are, and the virtual
// controller that tests play with. SDL build only: the core never includes this.
#pragma once

#include <SDL.h>

#include <cstdint>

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

// Starts the pads when due. Called by PumpPlatformEvents after the events.
void UpdateGamepads();

// True while at least one game controller is open (Input.PadConnected follows it).
bool GamepadConnected();

// How many game controllers the game has open: every one SDL lists once the events are taken.
// For tests.
int GamepadsOpen();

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

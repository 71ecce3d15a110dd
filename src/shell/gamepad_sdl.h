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

// Lets go of everything the pads hold, closes them and SDL's controller support. For tests.
void StopGamepads();

// Handles one controller event (added, removed, button, axis) and returns true, or returns false for
// any other event. Called by PumpPlatformEvents for each event.
bool HandleGamepadEvent(const SDL_Event& event);

// Starts the pads when due. Called by PumpPlatformEvents after the events.
void UpdateGamepads();

// ---- The virtual controller (test_pad_sdl.cpp)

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

// The test switch: with QUORVANE_TEST_PAD naming a FIFO or a regular file, a virtual controller is
// attached when the pads start and driven by the lines written to that file (see HACKING.md). Called
// with StartGamepads when the game starts its pads; without the variable it does nothing.
void StartTestPad();

// Applies the lines written to the test pad's file since the last call. Called by PumpPlatformEvents
// before it takes the events.
void FeedTestPad();

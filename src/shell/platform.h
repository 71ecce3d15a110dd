// The platform services the game relies on: window messages, the millisecond clock, presenting a
// frame, the cursor, key state, the feel of impacts and message boxes. The SDL build implements them in platform_sdl.cpp,
// the tests and the data generator in src/null/. Nothing here includes a library header.
#pragma once

#include <cstdint>
#include <string>

// Windows virtual-key codes that the game reads (every key maps to some code from 1 to 254).
constexpr int VK_LBUTTON = 1;
constexpr int VK_RBUTTON = 2;
constexpr int VK_MBUTTON = 4;
constexpr int VK_BACK = 8;
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_DELETE = 46;

// Window messages, numbered as on Windows.
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;

// System commands that arrive with WM_SYSCOMMAND.
constexpr uint32_t SC_SCREENSAVE = 0xF140;
constexpr uint32_t SC_MONITORPOWER = 0xF170;

// WM_ACTIVATE carries the minimised flag in the high word of WParam; WM_SIZE the client width in
// the low and the height in the high word of LParam; WM_CHAR one typed character in WParam, as the
// keyboard's layout gives it (only while text input is on: SetTextInput).
struct Message {
    unsigned Id = 0;
    uint32_t WParam = 0;
    uint32_t LParam = 0;
};

// Message-box flags and answers, as on Windows.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The rate of the system tick that the millisecond clock is quantised to (1/64 s).
constexpr int ClockTicksPerSecond = 64;

// Starts the platform (video, events). Called once by main before the settings are read; false
// when there is no display, after saying so.
bool InitPlatform();

// Moves the operating system's pending events into the message queue (messages.h). Called by
// PeekGameMessage before it looks at the queue.
void PumpPlatformEvents();

// Text input on or off. While on, what the player types arrives as WM_CHAR messages, one per
// printable ASCII character (32 to 126) as the keyboard's layout, Shift and NumLock make it, and
// nothing else typed does; while off, no text arrives and no input method or on-screen keyboard is
// shown. Off from InitPlatform on. Called every frame by the network page: on only while one of its
// text fields is being typed.
void SetTextInput(bool on);

// Milliseconds since start, quantised to the system tick: 0, 15, 31, 46, 62, ...
int32_t MillisecondClock();

// Swaps the window's buffers, so that what was drawn since the last swap becomes visible, and paces
// the frames to the display. Called by UpdateGame, AnimationTick and the loading frame.
void PresentFrame();

// How many times PresentFrame has been called since start. The main loop compares it across a
// frame to tell whether the frame presented anything.
int PresentedFrames();

// Sleeps until the millisecond clock's next tick; an input or window event that becomes a message
// ends the wait at once. Called by the main loop after a frame that presented nothing, so that
// such frames do not spin.
void WaitForNextFrame();

// The cursor's x in screen pixels as the game sees it: 160 plus the mouse's travel since the last
// CentreCursor. Read by the input layer once a frame.
int ReadCursorX();

// Puts the cursor back at (160, 160): the travel starts from zero again. Called at the end of every
// UpdateGame.
void CentreCursor();

// The asynchronous key state: true while the mouse button (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) or
// the key is down. Read by the input layer for the bound controls.
bool AsyncKeyDown(int virtualKey);

// A clock in microseconds for the pads' steering and repeats; tests put their own in its place.
extern int64_t (*InputMicroseconds)();

// The name the platform gives the key with a virtual-key code ("W", "Left", "Return"), as the
// settings file and the pages show it; empty for a code no key has. Read by the binding table.
std::string KeyName(int virtualKey);

// The virtual-key code of the key so named, case-blind; 0 for a name no key has. Read by the
// binding table.
int KeyFromName(const std::string& name);

// What the player's vehicle has just met, for the platform to let the player feel it.
enum ImpactKind { VehicleBump = 0, BarrierTouch = 1 };

// Lets the player feel an impact, whatever the sound setting: the SDL platform rumbles every game
// controller of that player (0: player 1, 1: player 2; -1: both) that can, briefly for a bump and
// longer at the barrier. In one-player play every pad is player 1's. Called by the game step in
// play, never in a demo.
void SignalImpact(ImpactKind kind, int player = -1);

// Full path of the running executable; the settings file is found beside it.
std::string ExecutablePath();

// Shows a modal message box and returns the answer (IDOK, IDYES or IDNO). Tests and automated runs
// replace it with a function of their own.
using MessageBoxFunction = int (*)(const char* text, const char* caption, unsigned flags);
extern MessageBoxFunction ShowMessageBox;

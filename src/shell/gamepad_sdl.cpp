// Game controllers: every pad SDL knows becomes a second keyboard and mouse. A press posts the key
// or button messages that the control stands for where it was pressed (menus, play, or a screen
// that any key leaves), and its release lets go of exactly those; the left stick steers in play as
// mouse travel; the pads' held controls answer the asynchronous key state. The game never learns
// that a pad exists.
#include "shell/gamepad_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/platform_sdl.h"

namespace {

// Windows' own virtual-key codes of the game controller's controls. Every press posts its code as a
// key press, so that any control leaves the round screen and a demo; the game reads none of them.
// Controls Windows has no code for arrive as every key without a code of its own does.
constexpr int OtherKey = 0xE8;
constexpr int VK_GAMEPAD_LEFT_TRIGGER = 0xC9;
constexpr int VK_GAMEPAD_RIGHT_TRIGGER = 0xCA;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_UP = 0xD3;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_DOWN = 0xD4;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT = 0xD5;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_LEFT = 0xD6;

// The controls a pad presses: SDL's buttons, then the triggers and the left stick's four directions.
enum Control : int {
    LeftTrigger = SDL_CONTROLLER_BUTTON_MAX,
    RightTrigger,
    StickLeft,
    StickRight,
    StickUp,
    StickDown,
    ControlCount
};

int PadCode(int control) {
    switch (control) {
    case SDL_CONTROLLER_BUTTON_A: return 0xC3;
    case SDL_CONTROLLER_BUTTON_B: return 0xC4;
    case SDL_CONTROLLER_BUTTON_X: return 0xC5;
    case SDL_CONTROLLER_BUTTON_Y: return 0xC6;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 0xC7;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 0xC8;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 0xCB;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 0xCC;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 0xCD;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 0xCE;
    case SDL_CONTROLLER_BUTTON_START: return 0xCF;
    case SDL_CONTROLLER_BUTTON_BACK: return 0xD0;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 0xD1;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 0xD2;
    case LeftTrigger: return VK_GAMEPAD_LEFT_TRIGGER;
    case RightTrigger: return VK_GAMEPAD_RIGHT_TRIGGER;
    case StickLeft: return VK_GAMEPAD_LEFT_THUMBSTICK_LEFT;
    case StickRight: return VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT;
    case StickUp: return VK_GAMEPAD_LEFT_THUMBSTICK_UP;
    case StickDown: return VK_GAMEPAD_LEFT_THUMBSTICK_DOWN;
    default: return OtherKey;
    }
}

// Where a press happens decides what it stands for.
enum PadContext { MenuContext, PlayContext, AnyKeyContext };

PadContext CurrentContext() {
    switch (Game.GameState) {
    case Playing:
    case EnteringPlay:
    case LeavingPlay:
        return PlayContext;
    case RoundScreen:
    case DemoPlayback:
    case EnteringDemo:
    case LeavingDemo:
        return AnyKeyContext;
    default:
        return MenuContext;
    }
}

// The key or mouse button (VK_LBUTTON, VK_RBUTTON) a control stands for, 0 for none. In the menus
// the d-pad and the stick are the arrow keys and A or Start is Enter; in play A or the right trigger
// thrusts, B or the left trigger brakes, Start or Back is Escape and the d-pad turns as the arrow
// keys (the stick steers apart from this). On the round screen and in a demo every control is only
// a key press.
int GameKeyFor(int control, PadContext context) {
    if (context == MenuContext) {
        switch (control) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: case StickUp: return VK_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: case StickDown: return VK_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: case StickLeft: return VK_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: case StickRight: return VK_RIGHT;
        case SDL_CONTROLLER_BUTTON_A: case SDL_CONTROLLER_BUTTON_START: return VK_RETURN;
        default: return 0;
        }
    }
    if (context == PlayContext) {
        switch (control) {
        case SDL_CONTROLLER_BUTTON_A: case RightTrigger: return VK_LBUTTON;
        case SDL_CONTROLLER_BUTTON_B: case LeftTrigger: return VK_RBUTTON;
        case SDL_CONTROLLER_BUTTON_START: case SDL_CONTROLLER_BUTTON_BACK: return VK_ESCAPE;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return VK_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return VK_RIGHT;
        default: return 0;
        }
    }
    return 0;
}

bool IsArrow(int key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

struct Pad {
    SDL_GameController* Controller = nullptr;
    SDL_JoystickID Id = -1;
    bool Held[ControlCount] = {};
    uint8_t PadKey[ControlCount] = {};     // what each held control's press put down
    uint8_t GameKey[ControlCount] = {};
    int64_t RepeatDue[ControlCount] = {};  // microseconds; 0: the control does not repeat
    int Axis[SDL_CONTROLLER_AXIS_MAX] = {};
};
std::vector<Pad> Pads;

// How many held controls, over all pads, hold each key down: a key goes up when the last lets go,
// as it would with two keyboards.
int Holders[256] = {};

bool StartPending = false;     // the pads start once the title has shown

double SteeringOwed = 0;       // degrees the sticks have turned and the game has not yet taken
int64_t SteeringTime = -1;     // when SteeringOwed was last brought up to date
int SteeringReported = 0;      // whole degrees the last read of this frame reported
bool SteeringRead = false;

uint64_t PerformanceMicroseconds() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t counter = SDL_GetPerformanceCounter();
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

int64_t Now() { return static_cast<int64_t>(GamepadMicroseconds()); }

void PostKey(int key, bool down) {
    if (key == VK_LBUTTON) PostPlatformMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
    else if (key == VK_RBUTTON) PostPlatformMessage(down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    else PostPlatformMessage(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uint32_t>(key));
}

// Every press is a key press, as a second keyboard's would be; the release comes with the last.
void PressKey(int key) {
    ++Holders[key];
    PostKey(key, true);
}

void ReleaseKey(int key) {
    if (Holders[key] > 0 && --Holders[key] == 0) PostKey(key, false);
}

void SetControl(Pad& pad, int control, bool held) {
    if (control < 0 || control >= ControlCount || pad.Held[control] == held) return;
    pad.Held[control] = held;
    if (held) {
        PadContext context = CurrentContext();
        pad.PadKey[control] = static_cast<uint8_t>(PadCode(control));
        pad.GameKey[control] = static_cast<uint8_t>(GameKeyFor(control, context));
        PressKey(pad.PadKey[control]);
        if (pad.GameKey[control]) PressKey(pad.GameKey[control]);
        bool repeats = context == MenuContext && IsArrow(pad.GameKey[control]);
        pad.RepeatDue[control] = repeats ? Now() + RepeatDelayMicroseconds : 0;
    } else {
        if (pad.GameKey[control]) ReleaseKey(pad.GameKey[control]);
        ReleaseKey(pad.PadKey[control]);
        pad.GameKey[control] = 0;
        pad.PadKey[control] = 0;
        pad.RepeatDue[control] = 0;
    }
}

// Past the press point it goes down; it comes up only below the release point.
bool PastPoint(int value, bool held, int pressPoint, int releasePoint) {
    return held ? value >= releasePoint : value > pressPoint;
}

// The stick as arrow keys: the axis pushed further decides, so a diagonal moves one way only.
void UpdateStickDirections(Pad& pad) {
    int x = pad.Axis[SDL_CONTROLLER_AXIS_LEFTX], y = pad.Axis[SDL_CONTROLLER_AXIS_LEFTY];
    bool across = std::abs(x) >= std::abs(y);
    auto direction = [&](int control, int value, bool dominant) {
        bool held = dominant && PastPoint(value, pad.Held[control], StickPressPoint, StickReleasePoint);
        SetControl(pad, control, held);
    };
    direction(StickLeft, -x, across);
    direction(StickRight, x, across);
    direction(StickUp, -y, !across);
    direction(StickDown, y, !across);
}

// Deflection of a stick axis beyond the dead zone, -1..1.
double Deflection(int value) {
    double magnitude = std::abs(static_cast<double>(value));
    if (magnitude <= StickDeadZone) return 0;
    double share = std::min(1.0, (magnitude - StickDeadZone) / (32767.0 - StickDeadZone));
    return value < 0 ? -share : share;
}

// Degrees a second the sticks turn now: all pads together, as two mice would, up to the full rate.
double SteeringRate() {
    double deflection = 0;
    for (const Pad& pad : Pads) deflection += Deflection(pad.Axis[SDL_CONTROLLER_AXIS_LEFTX]);
    deflection = std::max(-1.0, std::min(1.0, deflection));
    return deflection * FullSteeringDegreesPerSecond;
}

// Brings the steering owed up to now at the rate the sticks have had since the last time. Runs
// before any stick changes, so every stretch of time turns at the rate it had.
void AdvanceSteering() {
    int64_t now = Now();
    if (SteeringTime >= 0 && now > SteeringTime)
        SteeringOwed += SteeringRate() * static_cast<double>(now - SteeringTime) / 1e6;
    SteeringTime = now;
}

Pad* FindPad(SDL_JoystickID id) {
    for (Pad& pad : Pads)
        if (pad.Id == id) return &pad;
    return nullptr;
}

// Opens the game controller at a device index of SDL's list, unless it is open already.
void AddPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex) || FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        std::fprintf(stderr, "Quorvane: cannot open the game controller (SDL: %s)\n", SDL_GetError());
        return;
    }
    AdvanceSteering();
    Pad pad;
    pad.Controller = controller;
    pad.Id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pads.push_back(pad);
}

// A pad pulled out lets go of everything it held: no vehicle keeps thrusting or turning.
void RemovePad(SDL_JoystickID id) {
    Pad* pad = FindPad(id);
    if (!pad) return;
    AdvanceSteering();
    for (int control = 0; control < ControlCount; ++control) SetControl(*pad, control, false);
    SDL_GameControllerClose(pad->Controller);
    Pads.erase(Pads.begin() + (pad - Pads.data()));
}

// The pads open become the game controllers SDL lists now. An added event names a device index
// that later events may have moved or taken, and events of pads pulled out and plugged in again
// between two pumps may be dropped: the list itself is the truth, so no connected pad is left
// unopened and none gone is kept.
void RelistPads() {
    std::vector<SDL_JoystickID> present;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_IsGameController(index)) present.push_back(SDL_JoystickGetDeviceInstanceID(index));
    for (size_t i = Pads.size(); i-- > 0;)
        if (std::find(present.begin(), present.end(), Pads[i].Id) == present.end() ||
            !SDL_GameControllerGetAttached(Pads[i].Controller))
            RemovePad(Pads[i].Id);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) AddPad(index);
    Input.PadConnected = !Pads.empty();
}

void MoveAxis(Pad& pad, int axis, int value) {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) AdvanceSteering();
    pad.Axis[axis] = value;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        SetControl(pad, LeftTrigger, PastPoint(value, pad.Held[LeftTrigger], TriggerPressPoint, TriggerReleasePoint));
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        SetControl(pad, RightTrigger, PastPoint(value, pad.Held[RightTrigger], TriggerPressPoint, TriggerReleasePoint));
    if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) UpdateStickDirections(pad);
}

struct RumbleKind {
    Uint16 Low, High;  // the two motors' strengths
    Uint32 Milliseconds;
};
constexpr RumbleKind BumpRumble = {0x6000, 0xA000, 150};
constexpr RumbleKind BarrierRumble = {0xFFFF, 0xFFFF, 600};

}  // namespace

uint64_t (*GamepadMicroseconds)() = PerformanceMicroseconds;
TestPadHooks TestPadSource;

void StartTestPad() {
    if (TestPadSource.Start) TestPadSource.Start();
}

void FeedTestPad() {
    if (TestPadSource.Feed) TestPadSource.Feed();
}

void StartGamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "Quorvane: game controllers cannot be used (SDL: %s)\n", SDL_GetError());
}

void StartGamepadsAfterTheTitle() { StartPending = true; }

void StartGamepadsNow() {
    if (!StartPending) return;
    StartPending = false;
    StartGamepads();
    StartTestPad();
}

void StopGamepads() {
    while (!Pads.empty()) RemovePad(Pads.back().Id);
    Input.PadConnected = false;
    SteeringOwed = 0;
    SteeringTime = -1;
    SteeringReported = 0;
    SteeringRead = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool HandleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        RelistPads();
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = FindPad(event.cbutton.which); pad && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
            SetControl(*pad, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = FindPad(event.caxis.which)) MoveAxis(*pad, event.caxis.axis, event.caxis.value);
        return true;
    default:
        return false;
    }
}

void UpdateGamepads() {
    // The loading frame and the first title frame.
    if (PresentedFrames() >= 2) StartGamepadsNow();
    int64_t now = Now();
    for (Pad& pad : Pads) {
        for (int control = 0; control < ControlCount; ++control) {
            int64_t& due = pad.RepeatDue[control];
            if (due == 0 || now < due) continue;
            PostKey(pad.GameKey[control], true);
            // A late pump repeats once, not in a burst.
            due += RepeatPeriodMicroseconds;
            if (due <= now) due = now + RepeatPeriodMicroseconds;
        }
    }
}

int GamepadSteeringTravel() {
    AdvanceSteering();
    SteeringReported = static_cast<int>(std::trunc(SteeringOwed));
    SteeringRead = true;
    return SteeringReported * 10;
}

void CentreGamepadSteering() {
    // Unread (the countdown, the menus) the stick's whole degrees are dropped, as mouse travel is.
    if (!SteeringRead) {
        AdvanceSteering();
        SteeringReported = static_cast<int>(std::trunc(SteeringOwed));
    }
    SteeringOwed -= SteeringReported;
    SteeringReported = 0;
    SteeringRead = false;
}

bool GamepadHoldsKey(int virtualKey) { return virtualKey > 0 && virtualKey < 256 && Holders[virtualKey] > 0; }

bool GamepadConnected() { return !Pads.empty(); }

int GamepadsOpen() { return static_cast<int>(Pads.size()); }

void SignalImpact(ImpactKind kind) {
    const RumbleKind& rumble = kind == BarrierTouch ? BarrierRumble : BumpRumble;
    // A pad without motors refuses; nothing else is to be done then.
    for (Pad& pad : Pads) SDL_GameControllerRumble(pad.Controller, rumble.Low, rumble.High, rumble.Milliseconds);
}

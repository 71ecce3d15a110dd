// Game controllers on SDL: every pad SDL knows is opened, and its buttons, triggers and stick are
// reported to the input layer (commands.h) as what they are; the layer decides what they mean where.
// The impacts rumble every pad that can.
#include "shell/gamepad_sdl.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/platform_sdl.h"

namespace {

// The pads SDL has opened for the game, and whether they are still to be started.
struct OpenPad {
    SDL_GameController* Controller = nullptr;
    SDL_JoystickID Id = -1;
    std::string Identity;  // as told to the input layer
};
struct GamepadRecord {
    std::vector<OpenPad> Pads;
    bool StartPending = false;  // the pads start once the title has shown
};
GamepadRecord Gamepads;

// The layer's control for an SDL button, or PadControlCount for one it does not know.
PadControl ControlOf(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadA;
    case SDL_CONTROLLER_BUTTON_B: return PadB;
    case SDL_CONTROLLER_BUTTON_X: return PadX;
    case SDL_CONTROLLER_BUTTON_Y: return PadY;
    case SDL_CONTROLLER_BUTTON_BACK: return PadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadGuide;
    case SDL_CONTROLLER_BUTTON_START: return PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadDpadRight;
    case SDL_CONTROLLER_BUTTON_MISC1: return PadMisc1;
    case SDL_CONTROLLER_BUTTON_PADDLE1: return PadPaddle1;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return PadPaddle2;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return PadPaddle3;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return PadPaddle4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return PadTouchpad;
    default: return PadControlCount;
    }
}

// The layer's axis for an SDL axis, or PadAxisCount for one it does not read (the right stick).
PadAxis AxisOf(int axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadLeftY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadTriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadTriggerRight;
    default: return PadAxisCount;
    }
}

OpenPad* FindPad(SDL_JoystickID id) {
    for (OpenPad& pad : Gamepads.Pads)
        if (pad.Id == id) return &pad;
    return nullptr;
}

// What the pad is known by when it comes back: SDL's instance id is new at every plugging in, but
// the GUID (bus, maker, product, name) and a serial, where the pad reports one, are not. Pads alike
// in both are told apart by a count, the lowest one no open pad alike has.
std::string IdentityOf(SDL_GameController* controller) {
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    char guid[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    const char* serial = SDL_JoystickGetSerial(joystick);
    const std::string kind = std::string(guid) + "/" + (serial ? serial : "");
    for (int count = 0;; ++count) {
        const std::string identity = kind + "#" + std::to_string(count);
        bool taken = false;
        for (const OpenPad& pad : Gamepads.Pads) taken = taken || pad.Identity == identity;
        if (!taken) return identity;
    }
}

// Opens the game controller at a device index of SDL's list, unless it is open already.
void AddPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex) || FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        std::fprintf(stderr, "Quorvane: cannot open the game controller (SDL: %s)\n", SDL_GetError());
        return;
    }
    OpenPad pad;
    pad.Controller = controller;
    pad.Id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    pad.Identity = IdentityOf(controller);
    Gamepads.Pads.push_back(pad);
    PadAttached(pad.Id, pad.Identity);
}

// A pad pulled out lets go of everything it held: no vehicle keeps thrusting or turning.
void RemovePad(SDL_JoystickID id) {
    OpenPad* pad = FindPad(id);
    if (!pad) return;
    PadDetached(id);
    SDL_GameControllerClose(pad->Controller);
    Gamepads.Pads.erase(Gamepads.Pads.begin() + (pad - Gamepads.Pads.data()));
}

// The pads open become the game controllers SDL lists now. An added event names a device index
// that later events may have moved or taken, and events of pads pulled out and plugged in again
// between two pumps may be dropped: the list itself is the truth, so no connected pad is left
// unopened and none gone is kept.
void RelistPads() {
    std::vector<SDL_JoystickID> present;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_IsGameController(index)) present.push_back(SDL_JoystickGetDeviceInstanceID(index));
    std::vector<OpenPad>& pads = Gamepads.Pads;
    for (size_t i = pads.size(); i-- > 0;)
        if (std::find(present.begin(), present.end(), pads[i].Id) == present.end() ||
            !SDL_GameControllerGetAttached(pads[i].Controller))
            RemovePad(pads[i].Id);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) AddPad(index);
    Input.PadConnected = !pads.empty();
}

struct RumbleKind {
    Uint16 Low, High;  // the two motors' strengths
    Uint32 Milliseconds;
};
constexpr RumbleKind BumpRumble = {0x6000, 0xA000, 150};
constexpr RumbleKind BarrierRumble = {0xFFFF, 0xFFFF, 600};

}  // namespace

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

void StartGamepadsAfterTheTitle() { Gamepads.StartPending = true; }

void StartGamepadsNow() {
    if (!Gamepads.StartPending) return;
    Gamepads.StartPending = false;
    StartGamepads();
    StartTestPad();
}

void StopGamepads() {
    while (!Gamepads.Pads.empty()) RemovePad(Gamepads.Pads.back().Id);
    Input.PadConnected = false;
    Gamepads.StartPending = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool HandleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        RelistPads();
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadControl control = ControlOf(event.cbutton.button);
        if (FindPad(event.cbutton.which) && control != PadControlCount)
            PadButtonChanged(event.cbutton.which, control, event.cbutton.state == SDL_PRESSED);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        PadAxis axis = AxisOf(event.caxis.axis);
        if (FindPad(event.caxis.which) && axis != PadAxisCount) PadAxisMoved(event.caxis.which, axis, event.caxis.value);
        return true;
    }
    default:
        return false;
    }
}

void UpdateGamepads() {
    // The loading frame and the first title frame.
    if (PresentedFrames() >= 2) StartGamepadsNow();
}

bool GamepadConnected() { return !Gamepads.Pads.empty(); }

int GamepadsOpen() { return static_cast<int>(Gamepads.Pads.size()); }

void SignalImpact(ImpactKind kind, int player) {
    const RumbleKind& rumble = kind == BarrierTouch ? BarrierRumble : BumpRumble;
    // A pad without motors refuses; nothing else is to be done then.
    for (OpenPad& pad : Gamepads.Pads)
        if (player < 0 || PadOwnerOf(pad.Id) == player)
            SDL_GameControllerRumble(pad.Controller, rumble.Low, rumble.High, rumble.Milliseconds);
}

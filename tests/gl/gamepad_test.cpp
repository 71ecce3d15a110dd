// Game controllers on the real SDL platform, played with SDL's virtual controller: a pad attached
// while the game runs, its controls as the input state the game reads in each place, the menus'
// repeat, steering per second at two frame rates, the dead zone and the trigger points, a pad pulled
// out while it thrusts, two pads at once, rumble, and a mapping given in SDL_GAMECONTROLLERCONFIG.
// Time for the pads runs on a clock of the test's own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "shell/gamepad_sdl.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

uint64_t TestNow = 0;  // microseconds
uint64_t TestClock() { return TestNow; }

// Every rumble a virtual pad was asked for, in order.
struct RumbleLog {
    std::vector<std::pair<Uint16, Uint16>> Calls;
    std::vector<uint64_t> Ticks;  // SDL's real milliseconds at each call
};
int NoteRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(userdata);
    log->Calls.push_back({low, high});
    log->Ticks.push_back(SDL_GetTicks64());
    return 0;
}

class Gamepads : public ::testing::Test {
protected:
    std::vector<SDL_Joystick*> Attached;
    uint64_t (*SavedClock)() = nullptr;

    void SetUp() override {
        // The tests open no window of their own; another test's window must not take the events.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SavedClock = GamepadMicroseconds;
        TestNow = 1000000;
        GamepadMicroseconds = TestClock;
        StartGamepads();
        Input = InputState();
        Game = GameRecord();
        Game.GameState = MainMenu;
        Pump();
        ClearGameMessages();
    }
    void TearDown() override {
        for (SDL_Joystick*& pad : Attached) DetachVirtualPad(pad);
        StopGamepads();
        GamepadMicroseconds = SavedClock;
        ClearGameMessages();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Input = InputState();
        Game = GameRecord();
    }

    // SDL's events become messages, and the window procedure handles them, as the main loop does.
    static void Pump() {
        Message message;
        while (PeekGameMessage(message)) WindowProc(message);
    }
    // The end of one frame that took so long: the keys tapped in it are let go.
    static void Frame(uint64_t microseconds = 16667) {
        TestNow += microseconds;
        Pump();
        ReleaseTappedKeys();
    }

    SDL_Joystick* Attach(RumbleLog* rumbles = nullptr) {
        SDL_Joystick* pad = AttachVirtualPad("test pad", rumbles ? NoteRumble : nullptr, rumbles);
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        Attached.push_back(pad);
        Pump();
        return pad;
    }
    void Detach(SDL_Joystick* pad) {
        for (SDL_Joystick*& attached : Attached)
            if (attached == pad) DetachVirtualPad(attached);
        Pump();
    }

    // What the game reads for a key or a mouse button, by virtual-key code.
    static bool Down(int key) {
        if (key == VK_LBUTTON) return Input.LeftButtonDown;
        if (key == VK_RBUTTON) return Input.RightButtonDown;
        return Input.KeyTable[key] != 0;
    }

    // Turns the player by the pads' steering as the play frame does, for frames at a rate over the
    // seconds given; returns the degrees turned.
    static double SteerFor(double seconds, int framesPerSecond) {
        Game.GameState = Playing;
        Game.IntroClock = 301;
        float before = Game.Player.Heading;
        int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
        for (int frame = 0; frame < frames; ++frame) {
            TestNow += 1000000 / static_cast<uint64_t>(framesPerSecond);
            Pump();
            SteerByMouse();
            CentreCursor();
        }
        return Game.Player.Heading - before;
    }
};

// A control of the pad: an SDL button, or an axis moved to a value.
struct Control {
    int Button = -1;
    SDL_GameControllerAxis Axis = SDL_CONTROLLER_AXIS_INVALID;
    int Value = 0;
};
Control Button(SDL_GameControllerButton button) { return {button, SDL_CONTROLLER_AXIS_INVALID, 0}; }
Control Axis(SDL_GameControllerAxis axis, int value) { return {-1, axis, value}; }

bool MappedAsPad(SDL_Joystick* pad) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == SDL_JoystickInstanceID(pad)) return SDL_IsGameController(index);
    return false;
}

void Set(SDL_Joystick* pad, const Control& control, bool on) {
    if (control.Button >= 0) SetVirtualPadButton(pad, static_cast<SDL_GameControllerButton>(control.Button), on);
    else SetVirtualPadAxis(pad, control.Axis, on ? control.Value : 0);
}

TEST_F(Gamepads, APadAttachedMidRunActsAsTheKeysAndButtonsOfWhereItIsPressed) {
    Frame();
    EXPECT_FALSE(GamepadConnected());
    SDL_Joystick* pad = Attach();
    ASSERT_TRUE(MappedAsPad(pad)) << "SDL does not map the virtual pad as a game controller";
    EXPECT_TRUE(GamepadConnected());

    struct Case {
        const char* Name;
        int State;
        Control Pressed;
        int Key;  // the key or mouse button it holds
    };
    const Case cases[] = {
        {"menu: A is Enter", MainMenu, Button(SDL_CONTROLLER_BUTTON_A), VK_RETURN},
        {"menu: Start is Enter", MainMenu, Button(SDL_CONTROLLER_BUTTON_START), VK_RETURN},
        {"menu: d-pad up", MainMenu, Button(SDL_CONTROLLER_BUTTON_DPAD_UP), VK_UP},
        {"options: d-pad left", OptionsScreen, Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), VK_LEFT},
        {"options: stick down", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000), VK_DOWN},
        {"options: stick up", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000), VK_UP},
        {"options: stick right", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), VK_RIGHT},
        {"options: stick left", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), VK_LEFT},
        {"play: A thrusts", Playing, Button(SDL_CONTROLLER_BUTTON_A), VK_LBUTTON},
        {"play: right trigger thrusts", Playing, Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), VK_LBUTTON},
        {"play: B brakes", Playing, Button(SDL_CONTROLLER_BUTTON_B), VK_RBUTTON},
        {"play: left trigger brakes", Playing, Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), VK_RBUTTON},
        {"play: Start is Escape", Playing, Button(SDL_CONTROLLER_BUTTON_START), VK_ESCAPE},
        {"play: Back is Escape", Playing, Button(SDL_CONTROLLER_BUTTON_BACK), VK_ESCAPE},
        {"play: d-pad left turns", Playing, Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), VK_LEFT},
        {"play: d-pad right turns", Playing, Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), VK_RIGHT},
        {"countdown fade: A thrusts", EnteringPlay, Button(SDL_CONTROLLER_BUTTON_A), VK_LBUTTON},
    };
    const int gameKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    for (const Case& c : cases) {
        Game.GameState = c.State;
        Set(pad, c.Pressed, true);
        Frame();
        for (int key : gameKeys) EXPECT_EQ(Down(key), key == c.Key) << c.Name << ", key " << key;
        // The asynchronous state the motion code reads holds the mouse buttons and the turning keys.
        if (c.State == Playing && c.Key != VK_ESCAPE) {
            EXPECT_TRUE(AsyncKeyDown(c.Key)) << c.Name;
        }
        Set(pad, c.Pressed, false);
        Frame();
        for (int key : gameKeys) EXPECT_FALSE(Down(key)) << c.Name << " released, key " << key;
        EXPECT_FALSE(AsyncKeyDown(c.Key)) << c.Name << " released";
    }

    // On the round screen and in a demo any control is a key press; in play it then does nothing
    // until pressed again.
    const Control anyControls[] = {Button(SDL_CONTROLLER_BUTTON_X), Button(SDL_CONTROLLER_BUTTON_A),
                                   Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
                                   Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)};
    for (const Control& control : anyControls) {
        Game.GameState = RoundScreen;
        Set(pad, control, true);
        Frame();
        EXPECT_EQ(Game.GameState, Playing) << "button " << control.Button << ", axis " << control.Axis;
        EXPECT_FALSE(Input.LeftButtonDown);
        EXPECT_FALSE(AsyncKeyDown(VK_LBUTTON));
        Set(pad, control, false);
        Frame();

        Game.GameState = DemoPlayback;
        Game.DemoList = DemoLines({"1", "2"});
        Set(pad, control, true);
        Frame();
        EXPECT_EQ(Game.GameState, LeavingDemo) << "button " << control.Button << ", axis " << control.Axis;
        EXPECT_TRUE(Game.DemoList.empty());
        Set(pad, control, false);
        Frame();
    }
}

// One step per push; held, a direction repeats after about 0.4 s and then about ten times a second,
// on the d-pad and on the stick alike. Frames at 60 a second, the menu taking each press.
TEST_F(Gamepads, MenuDirectionsStepOncePerPushAndRepeatWhileHeld) {
    SDL_Joystick* pad = Attach();
    const Control pushes[] = {Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767)};
    for (const Control& push : pushes) {
        // A short push: one step.
        int steps = 0;
        Set(pad, push, true);
        Frame();
        Set(pad, push, false);
        for (int frame = 0; frame < 60; ++frame) {
            if (Input.KeyTable[VK_DOWN]) ++steps;
            Input.KeyTable[VK_DOWN] = 0;
            Frame();
        }
        EXPECT_EQ(steps, 1) << "button " << push.Button;

        // Held for 0.95 s: the push at 0, repeats at 0.4, 0.5, ... 0.9.
        std::vector<double> times;
        uint64_t start = TestNow;
        Set(pad, push, true);
        for (;;) {
            Frame();
            double held = static_cast<double>(TestNow - start) / 1e6;
            if (held > 0.95) break;
            if (Input.KeyTable[VK_DOWN]) times.push_back(held);
            Input.KeyTable[VK_DOWN] = 0;
        }
        Set(pad, push, false);
        Frame();
        Frame();
        EXPECT_FALSE(Input.KeyTable[VK_DOWN]);
        ASSERT_EQ(times.size(), 7u) << "button " << push.Button;
        EXPECT_LT(times[0], 0.02);
        EXPECT_NEAR(times[1], 0.4, 0.02);
        for (size_t i = 2; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 0.02);
    }
}

// Full deflection turns 180 degrees a second, the same at 30 and at 144 frames a second, where a
// frame's share is no whole degree; smaller deflections turn in proportion, slowly but not at all.
TEST_F(Gamepads, SteeringPerSecondIsTheSameAtAnyFrameRate) {
    SDL_Joystick* pad = Attach();
    const int range = 32767 - StickDeadZone;
    struct Case {
        const char* Name;
        int Value;
        double Expected;  // degrees in two seconds
    };
    const Case cases[] = {
        {"full right", 32767, 360},
        {"full left", -32768, -360},
        {"half right", StickDeadZone + range / 2, 180},
        {"a twentieth left", -(StickDeadZone + range / 20), -18},
    };
    for (const Case& c : cases) {
        double turned[2] = {};
        const int rates[2] = {30, 144};
        for (int i = 0; i < 2; ++i) {
            SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, c.Value);
            Pump();
            turned[i] = SteerFor(2.0, rates[i]);
            SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
            Pump();
            SteerFor(0.5, 60);  // what is left over goes with a centred stick
        }
        EXPECT_NEAR(turned[0], c.Expected, 1.5) << c.Name << " at 30 frames a second";
        EXPECT_NEAR(turned[1], c.Expected, 1.5) << c.Name << " at 144 frames a second";
        EXPECT_NEAR(turned[0], turned[1], 1.5) << c.Name;
    }
}

// A stick at rest within the dead zone turns nothing and moves no menu; a trigger holds past about
// half-way and lets go only once clearly back.
TEST_F(Gamepads, DeadZoneAndTriggerPoints) {
    SDL_Joystick* pad = Attach();
    for (int value : {StickDeadZone, -StickDeadZone, 3000}) {
        SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, value);
        Pump();
        EXPECT_EQ(SteerFor(5.0, 60), 0) << value;
    }
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);

    Game.GameState = MainMenu;
    const std::pair<int, bool> stick[] = {{13000, false}, {17000, true}, {13000, true}, {11000, false}};
    for (const auto& [value, held] : stick) {
        SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, value);
        Frame();
        EXPECT_EQ(GamepadHoldsKey(VK_DOWN), held) << "stick at " << value;
    }
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frame();

    Game.GameState = Playing;
    const std::pair<int, bool> trigger[] = {{9000, false}, {15500, false}, {17500, true}, {14000, true},
                                            {12500, true}, {11500, false}, {32767, true}, {0, false}};
    for (const auto& [value, held] : trigger) {
        SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, value);
        SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, value);
        Frame();
        EXPECT_EQ(Input.LeftButtonDown, held) << "right trigger at " << value;
        EXPECT_EQ(Input.RightButtonDown, held) << "left trigger at " << value;
    }
}

TEST_F(Gamepads, APadPulledOutLetsGoOfEverythingItHeld) {
    SDL_Joystick* pad = Attach();
    Game.GameState = Playing;
    Game.IntroClock = 301;
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    ASSERT_TRUE(Input.LeftButtonDown);
    ASSERT_TRUE(Input.RightButtonDown);
    ASSERT_TRUE(Input.KeyTable[VK_RIGHT]);
    EXPECT_NEAR(SteerFor(1.0, 60), 180, 1.5);

    Detach(pad);
    Frame();
    EXPECT_FALSE(GamepadConnected());
    EXPECT_FALSE(Input.LeftButtonDown);
    EXPECT_FALSE(Input.RightButtonDown);
    EXPECT_FALSE(Input.KeyTable[VK_RIGHT]);
    for (int key : {VK_LBUTTON, VK_RBUTTON, VK_RIGHT}) EXPECT_FALSE(AsyncKeyDown(key)) << key;
    EXPECT_EQ(SteerFor(1.0, 60), 0);

    // Plugged in again, it plays at once.
    pad = Attach();
    EXPECT_TRUE(GamepadConnected());
    SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(Input.LeftButtonDown);
}

// Two pads act together, as two keyboards would: a control is let go when the last pad lets go of
// it, and the sticks' steering adds up.
TEST_F(Gamepads, TwoPadsAtOnce) {
    SDL_Joystick* first = Attach();
    SDL_Joystick* second = Attach();
    Game.GameState = Playing;
    SetVirtualPadButton(first, SDL_CONTROLLER_BUTTON_A, true);
    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Frame();
    EXPECT_TRUE(Input.LeftButtonDown);
    EXPECT_TRUE(Input.RightButtonDown);

    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frame();
    SetVirtualPadButton(first, SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_TRUE(Input.LeftButtonDown) << "the second pad still thrusts";
    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Frame();
    EXPECT_FALSE(Input.LeftButtonDown);

    SetVirtualPadAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Pump();
    EXPECT_EQ(SteerFor(1.0, 60), 0);
    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 0);
    Pump();
    EXPECT_NEAR(SteerFor(1.0, 60), 180, 1.5);

    // Pulling one out leaves the other's controls alone.
    Detach(first);
    Frame();
    EXPECT_TRUE(GamepadConnected());
    EXPECT_TRUE(Input.RightButtonDown);
}

// Vehicles touching in play bump every pad; the player's vehicle at the barrier shakes them longer
// and harder; a demo shakes nothing. The sound setting plays no part.
TEST_F(Gamepads, RumbleOnImpactsInPlayOnly) {
    RumbleLog first, second;
    Attach(&first);
    Attach(&second);
    Settings.SoundOn = false;

    Game.GameState = DemoPlayback;
    Game.Computer.X = 10;
    Game.Player.X = 11;
    CollideVehicles();
    Pump();
    EXPECT_TRUE(first.Calls.empty());

    auto lasting = [&](RumbleLog& log) {
        // Real time: SDL stops the motors itself when the rumble's time is up.
        uint64_t deadline = SDL_GetTicks64() + 10000;
        while (log.Calls.size() < 2 && SDL_GetTicks64() < deadline) {
            SDL_Delay(5);
            Pump();
        }
        EXPECT_EQ(log.Calls.size(), 2u);
        if (log.Calls.size() < 2) return uint64_t{0};
        EXPECT_EQ(log.Calls[1], (std::pair<Uint16, Uint16>{0, 0}));
        return log.Ticks[1] - log.Ticks[0];
    };

    Game.GameState = Playing;
    Game.Computer.X = 10;
    Game.Player.X = 11;
    CollideVehicles();
    ASSERT_EQ(first.Calls.size(), 1u);
    ASSERT_EQ(second.Calls.size(), 1u);
    Uint16 bumpStrength = first.Calls[0].second;
    EXPECT_GT(bumpStrength, 0);
    EXPECT_GE(lasting(first), 100u) << "a bump is felt";
    first = RumbleLog();
    second = RumbleLog();

    Game.Player.X = 49.5f;
    Game.Computer.X = 0;
    EndRound();
    ASSERT_EQ(first.Calls.size(), 1u);
    EXPECT_GT(first.Calls[0].second, bumpStrength);
    EXPECT_GT(first.Calls[0].first, 0);
    EXPECT_GE(lasting(first), 400u) << "the barrier is felt longer";
}

// A joystick SDL has no mapping for is no game controller; a mapping in SDL_GAMECONTROLLERCONFIG
// makes it one, and its first button then acts as A.
TEST_F(Gamepads, AMappingGivenInTheEnvironmentMakesAJoystickAPad) {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_WHEEL;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = "plain stick";
    auto attach = [&desc]() {
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    };

    int index = attach();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    Pump();
    EXPECT_FALSE(GamepadConnected());
    SDL_JoystickDetachVirtual(index);
    Pump();
    StopGamepads();

    std::string mapping = std::string(guid) + ",plain stick,a:b0,b:b1,leftx:a0,lefty:a1,";
    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    StartGamepads();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    index = attach();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    Pump();
    EXPECT_TRUE(GamepadConnected());
    Game.GameState = MainMenu;
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    Frame();
    EXPECT_TRUE(Input.KeyTable[VK_RETURN]);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    Pump();
    EXPECT_FALSE(GamepadConnected());
}

}  // namespace

// Game controllers on the real SDL platform, played with SDL's virtual controller: a pad attached
// while the game runs, its controls reaching the input layer as what they mean on each screen, the
// pad cases of a stick or button held across a change of screen, the pages' repeat, steering per
// second at two frame rates, a pad pulled out while it thrusts, two pads at once, rumble, and a
// mapping given in SDL_GAMECONTROLLERCONFIG. Time for the pads runs on a clock of the test's own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "shell/commands.h"
#include "shell/gamepad_sdl.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

int64_t TestNow = 0;  // microseconds
int64_t TestClock() { return TestNow; }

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
    int64_t (*SavedClock)() = nullptr;

    void SetUp() override {
        // The tests open no window of their own; another test's window must not take the events.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SavedClock = InputMicroseconds;
        TestNow = 1000000;
        InputMicroseconds = TestClock;
        StartGamepads();
        Input = InputState();
        Game = GameRecord();
        Settings = GameSettings();
        Game.GameState = MainMenu;
        Pump();
        ClearGameMessages();
    }
    void TearDown() override {
        for (SDL_Joystick*& pad : Attached) DetachVirtualPad(pad);
        StopGamepads();
        InputMicroseconds = SavedClock;
        ClearGameMessages();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Input = InputState();
        Game = GameRecord();
    }

    // SDL's events reach the layer and become messages, which the window procedure handles, as the
    // main loop does.
    static void Pump() {
        Message message;
        while (PeekGameMessage(message)) WindowProc(message);
    }
    // One frame that took so long: the events so far, then the frame's command.
    static void Frame(int64_t microseconds = 16667) {
        TestNow += microseconds;
        Pump();
        BuildCommands();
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

    // Turns the player by the frame's command as the play frame does, for frames at a rate over the
    // seconds given; returns the degrees turned.
    static double SteerFor(double seconds, int framesPerSecond) {
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
        float before = ShownVehicle(BlueSide).Heading;
        int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
        for (int frame = 0; frame < frames; ++frame) {
            Frame(1000000 / framesPerSecond);
            SteerByMouse();
            CentreCursor();
        }
        return ShownVehicle(BlueSide).Heading - before;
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

// What a command holds, as one line: "thrust", "brake", "left", "right", "menu up", ... joined by
// spaces; the turn is left out.
std::string Describe(const PlayerCommand& command) {
    static const char* const menu[] = {"up", "down", "left", "right", "choose", "back", "remove", "any"};
    std::string text;
    auto add = [&text](bool on, const std::string& what) {
        if (!on) return;
        if (!text.empty()) text += " ";
        text += what;
    };
    add(command.Thrust, "thrust");
    add(command.Brake, "brake");
    add(command.SteerLeft, "left");
    add(command.SteerRight, "right");
    for (int action = 0; action < MenuActionCount; ++action)
        add(command.Menu[action] && action != MenuAny, std::string("menu ") + menu[action]);
    return text;
}

TEST_F(Gamepads, APadAttachedMidRunGivesWhatItsControlsMeanWhereTheyArePressed) {
    Frame();
    EXPECT_FALSE(GamepadConnected());
    SDL_Joystick* pad = Attach();
    ASSERT_TRUE(MappedAsPad(pad)) << "SDL does not map the virtual pad as a game controller";
    EXPECT_TRUE(GamepadConnected());

    struct Case {
        const char* Name;
        int State;
        Control Pressed;
        const char* Command;
    };
    const Case cases[] = {
        // What is held is held everywhere; a page reads only its menu actions.
        {"menu: A chooses", MainMenu, Button(SDL_CONTROLLER_BUTTON_A), "thrust menu choose"},
        {"menu: Start chooses", MainMenu, Button(SDL_CONTROLLER_BUTTON_START), "menu choose"},
        {"menu: B goes back", MainMenu, Button(SDL_CONTROLLER_BUTTON_B), "brake menu back"},
        {"menu: Back goes back", MainMenu, Button(SDL_CONTROLLER_BUTTON_BACK), "menu back"},
        {"menu: d-pad up", MainMenu, Button(SDL_CONTROLLER_BUTTON_DPAD_UP), "menu up"},
        {"menu: X removes", MainMenu, Button(SDL_CONTROLLER_BUTTON_X), "menu remove"},
        {"menu: Y is only a press", MainMenu, Button(SDL_CONTROLLER_BUTTON_Y), ""},
        {"options: d-pad left", OptionsScreen, Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "left menu left"},
        {"options: stick down", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000), "menu down"},
        {"options: stick up", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000), "menu up"},
        {"options: stick right", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), "menu right"},
        {"options: stick left", OptionsScreen, Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), "menu left"},
        {"play: A thrusts", Playing, Button(SDL_CONTROLLER_BUTTON_A), "thrust"},
        {"play: right trigger thrusts", Playing, Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), "thrust"},
        {"play: B brakes", Playing, Button(SDL_CONTROLLER_BUTTON_B), "brake"},
        {"play: left trigger brakes", Playing, Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), "brake"},
        {"play: Start goes back", Playing, Button(SDL_CONTROLLER_BUTTON_START), "menu back"},
        {"play: Back goes back", Playing, Button(SDL_CONTROLLER_BUTTON_BACK), "menu back"},
        {"play: d-pad left turns", Playing, Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "left menu left"},
        {"play: d-pad right turns", Playing, Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "right menu right"},
        {"play: the stick is no arrow", Playing, Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), "menu right"},
        {"countdown fade: A thrusts", EnteringPlay, Button(SDL_CONTROLLER_BUTTON_A), "thrust"},
    };
    for (const Case& c : cases) {
        Game.GameState = c.State;
        Set(pad, c.Pressed, true);
        Frame();
        EXPECT_EQ(Describe(CommandOf()), c.Command) << c.Name;
        EXPECT_TRUE(CommandOf().Menu[MenuAny]) << c.Name;
        Set(pad, c.Pressed, false);
        Frame();
        EXPECT_EQ(Describe(CommandOf()), "") << c.Name << " released";
        // Nothing of the pad reaches the keyboard's or the mouse's state.
        for (int key = 0; key < 256; ++key) ASSERT_EQ(Input.KeyTable[key], 0) << c.Name << ", key " << key;
        EXPECT_FALSE(Input.LeftButtonDown || Input.RightButtonDown) << c.Name;
        EXPECT_EQ(ReadCursorX(), 160) << c.Name;
    }
}

// On the round screen and in a demo any control is a press. The one that leaves the round screen
// thrusts while it is held (it once did not until pressed again).
TEST_F(Gamepads, AnyControlLeavesTheRoundScreenAndADemoAndAThrustHeldThrusts) {
    SDL_Joystick* pad = Attach();
    struct Case {
        Control Pressed;
        bool Thrusts;
    };
    const Case cases[] = {{Button(SDL_CONTROLLER_BUTTON_X), false},
                          {Button(SDL_CONTROLLER_BUTTON_A), true},
                          {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), true},
                          {Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.Pressed.Button << ", axis " << c.Pressed.Axis);
        Game.GameState = RoundScreen;
        Set(pad, c.Pressed, true);
        Frame();
        EXPECT_EQ(Game.GameState, Playing);
        EXPECT_EQ(CommandOf().Thrust, c.Thrusts);
        EXPECT_EQ(ActionHeld(ThrustAction, 0), c.Thrusts);
        Frame();
        EXPECT_EQ(CommandOf().Thrust, c.Thrusts) << "still held";
        Set(pad, c.Pressed, false);
        Frame();
        EXPECT_FALSE(CommandOf().Thrust);

        Game.GameState = DemoPlayback;
        Game.DemoList = DemoLines({"1", "2"});
        Set(pad, c.Pressed, true);
        Frame();
        EXPECT_EQ(Game.GameState, LeavingDemo);
        EXPECT_TRUE(Game.DemoList.empty());
        Set(pad, c.Pressed, false);
        Frame();
    }
}

// The stick pushed on the main menu and held through "Play": during the countdown it turns nothing
// (it once turned the vehicle 315 degrees there as a held arrow), then it steers at 180 degrees a
// second (once 241). Held up instead, its menu repeat does not close the round screen.
TEST_F(Gamepads, TheStickHeldFromTheMenuIntoPlayStaysTheStick) {
    SDL_Joystick* pad = Attach();
    Game.GameState = MainMenu;
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    ASSERT_TRUE(CommandOf().Menu[MenuRight]);
    Game.GameState = MenuFadeOut;
    Frame();
    Game.GameState = EnteringPlay;
    Frame();
    Game.GameState = Playing;
    const float heading = ShownVehicle(BlueSide).Heading;
    for (Game.Match.IntroClock = 0; Game.Match.IntroClock <= 300; Game.Match.IntroClock += 1) {
        Frame();
        RunGameStep();  // as each game step of the countdown does
        ASSERT_EQ(Describe(CommandOf()), "") << "at " << Game.Match.IntroClock;
    }
    EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading);
    EXPECT_NEAR(SteerFor(1.0, 60), 180, 1.5);
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    Frame();

    Game.GameState = MainMenu;
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    ASSERT_TRUE(TakeMenuAction(MenuUp));
    Game.GameState = Playing;
    Frame();
    Game.GameState = RoundScreen;
    for (int frame = 0; frame < 120; ++frame) Frame();
    EXPECT_EQ(Game.GameState, RoundScreen);
}

// One step per push; held, a direction repeats after about 0.4 s and then about ten times a second,
// on the d-pad and on the stick alike. Frames at 60 a second, the page taking each press.
TEST_F(Gamepads, MenuDirectionsStepOncePerPushAndRepeatWhileHeld) {
    SDL_Joystick* pad = Attach();
    Game.GameState = OptionsScreen;
    const Control pushes[] = {Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767)};
    for (const Control& push : pushes) {
        // A short push: one step.
        int steps = 0;
        Set(pad, push, true);
        Frame();
        Set(pad, push, false);
        for (int frame = 0; frame < 60; ++frame) {
            if (TakeMenuAction(MenuDown)) ++steps;
            Frame();
        }
        EXPECT_EQ(steps, 1) << "button " << push.Button;

        // Held for 0.95 s: the push at 0, repeats at 0.4, 0.5, ... 0.9.
        std::vector<double> times;
        int64_t start = TestNow;
        Set(pad, push, true);
        for (;;) {
            Frame();
            double held = static_cast<double>(TestNow - start) / 1e6;
            if (held > 0.95) break;
            if (TakeMenuAction(MenuDown)) times.push_back(held);
        }
        Set(pad, push, false);
        Frame();
        Frame();
        EXPECT_FALSE(CommandOf().Menu[MenuDown]);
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
    const int deadZone = 32767 * Settings.Controls.DeadZone / 100;
    const int range = 32767 - deadZone;
    struct Case {
        const char* Name;
        int Value;
        double Expected;  // degrees in two seconds
    };
    const Case cases[] = {
        {"full right", 32767, 360},
        {"full left", -32768, -360},
        {"half right", deadZone + range / 2, 180},
        {"a twentieth left", -(deadZone + range / 20), -18},
        {"inside the dead zone", deadZone - 100, 0},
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

TEST_F(Gamepads, APadPulledOutLetsGoOfEverythingItHeld) {
    SDL_Joystick* pad = Attach();
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SetVirtualPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    ASSERT_EQ(Describe(CommandOf()), "thrust brake right menu right");
    EXPECT_NEAR(SteerFor(1.0, 60), 180, 1.5);

    Detach(pad);
    Frame();
    EXPECT_FALSE(GamepadConnected());
    EXPECT_EQ(Describe(CommandOf()), "");
    EXPECT_EQ(SteerFor(1.0, 60), 0);

    // Plugged in again, it plays at once.
    pad = Attach();
    EXPECT_TRUE(GamepadConnected());
    SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(CommandOf().Thrust);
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
    EXPECT_EQ(Describe(CommandOf()), "thrust brake");

    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frame();
    SetVirtualPadButton(first, SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_TRUE(CommandOf().Thrust) << "the second pad still thrusts";
    SetVirtualPadAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Frame();
    EXPECT_FALSE(CommandOf().Thrust);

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
    EXPECT_TRUE(CommandOf().Brake);
}

// Vehicles touching in play bump every pad; the player's vehicle at the barrier shakes them longer
// and harder; a demo shakes nothing. The sound setting plays no part.
TEST_F(Gamepads, RumbleOnImpactsInPlayOnly) {
    RumbleLog first, second;
    Attach(&first);
    Attach(&second);
    Settings.SoundOn = false;

    Game.GameState = DemoPlayback;
    Game.Match.Vehicles[RedSide].X = 10;
    Game.Match.Vehicles[BlueSide].X = 11;
    RunGameStep();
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
    SetDrivers(Game.Match, DrivenByPlayer, DrivenByComputer);
    Game.Match.Vehicles[RedSide].X = 10;
    Game.Match.Vehicles[BlueSide].X = 11;
    RunGameStep();
    ASSERT_EQ(first.Calls.size(), 1u);
    ASSERT_EQ(second.Calls.size(), 1u);
    Uint16 bumpStrength = first.Calls[0].second;
    EXPECT_GT(bumpStrength, 0);
    EXPECT_GE(lasting(first), 100u) << "a bump is felt";
    first = RumbleLog();
    second = RumbleLog();

    Game.Match.Vehicles[BlueSide].X = 49.5f;
    Game.Match.Vehicles[RedSide].X = 0;
    RunGameStep();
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
    EXPECT_TRUE(CommandOf().Menu[MenuChoose]);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    Pump();
    EXPECT_FALSE(GamepadConnected());
}

}  // namespace

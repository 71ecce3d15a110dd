// Game controllers pulled out and plugged in again faster than the game takes SDL's events: every
// pad connected once the events are taken is open and heard, and none that is gone is kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "shell/commands.h"
#include "shell/gamepad_sdl.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/platform.h"

namespace {

class GamepadPlugging : public ::testing::Test {
protected:
    std::vector<SDL_Joystick*> Pads;  // the virtual pads plugged in; null once pulled out

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        StartGamepads();
        Input = InputState();
        Game = GameRecord();
        Game.GameState = Playing;
        Pump();
    }
    void TearDown() override {
        for (SDL_Joystick*& pad : Pads) DetachVirtualPad(pad);
        StopGamepads();
        ClearGameMessages();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Input = InputState();
        Game = GameRecord();
    }

    // SDL's events taken as the main loop takes them, between two frames.
    static void Pump() {
        Message message;
        while (PeekGameMessage(message)) WindowProc(message);
    }

    static SDL_Joystick* Plug() {
        SDL_Joystick* pad = AttachVirtualPad("plugged pad");
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        return pad;
    }

    // Whether the game hears the pad: A held in play thrusts, and lets go when released.
    static bool Heard(SDL_Joystick* pad) {
        SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
        Pump();
        const bool thrusts = ActionHeld(ThrustAction);
        SetVirtualPadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
        Pump();
        return thrusts && !ActionHeld(ThrustAction);
    }
};

TEST_F(GamepadPlugging, EveryPadConnectedAfterQuickReplugsIsOpenAndHeard) {
    struct Case {
        const char* Name;
        int Pads;
        int Cycles;     // each pad pulled out and plugged in again this many times
        int PumpEvery;  // the game takes the events after this many cycles (0: only at the end)
        bool EachInTurn;  // each pad out and in again before the next (else all out, then all in)
    };
    const Case cases[] = {
        {"two pads replugged before a frame", 2, 1, 0, false},
        {"two pads replugged in turn before a frame", 2, 1, 0, true},
        {"one pad, 150 quick cycles", 1, 150, 0, false},
        {"two pads, 150 cycles, a frame every 7", 2, 150, 7, false},
        {"three pads in turn, 150 cycles, a frame every 7", 3, 150, 7, true},
        {"three pads, 20 cycles, a frame after each", 3, 20, 1, false},
    };
    for (const Case& c : cases) {
        Pads.clear();
        for (int i = 0; i < c.Pads; ++i) Pads.push_back(Plug());
        Pump();
        ASSERT_EQ(GamepadsOpen(), c.Pads) << c.Name;
        for (int cycle = 1; cycle <= c.Cycles; ++cycle) {
            if (c.EachInTurn) {
                for (SDL_Joystick*& pad : Pads) {
                    DetachVirtualPad(pad);
                    pad = Plug();
                }
            } else {
                for (SDL_Joystick*& pad : Pads) DetachVirtualPad(pad);
                for (SDL_Joystick*& pad : Pads) pad = Plug();
            }
            if (c.PumpEvery && cycle % c.PumpEvery == 0) Pump();
        }
        Pump();
        EXPECT_EQ(GamepadsOpen(), c.Pads) << c.Name;
        for (size_t i = 0; i < Pads.size(); ++i) EXPECT_TRUE(Heard(Pads[i])) << c.Name << ", pad " << i;

        for (SDL_Joystick*& pad : Pads) DetachVirtualPad(pad);
        Pump();
        EXPECT_EQ(GamepadsOpen(), 0) << c.Name;
        EXPECT_FALSE(GamepadConnected()) << c.Name;
    }
}

// A pad pulled out while it thrusts, with another plugged in before the game takes the events: the
// thrust lets go and the new pad is heard.
TEST_F(GamepadPlugging, APadPulledOutMidThrustLetsGoWhenReplacedBeforeAFrame) {
    Pads = {Plug()};
    Pump();
    SetVirtualPadButton(Pads[0], SDL_CONTROLLER_BUTTON_A, true);
    Pump();
    ASSERT_TRUE(ActionHeld(ThrustAction));
    DetachVirtualPad(Pads[0]);
    Pads[0] = Plug();
    Pump();
    EXPECT_EQ(GamepadsOpen(), 1);
    EXPECT_FALSE(ActionHeld(ThrustAction));
    EXPECT_FALSE(Input.LeftButtonDown);
    EXPECT_TRUE(Heard(Pads[0]));
}

}  // namespace

// The input layer through the real main loop: devices in (window messages, mouse travel, pad
// events), commands per screen out. The mouse keeps its remainder at any frame rate, the stick turns
// at its rate, a press belongs to the screen where it was given, the pad's menu repeat keeps its
// pace after a late frame, rebound controls drive play, and the page's capture takes the next press.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "shell/commands.h"

namespace {

constexpr int PadId = 7;

class Commands : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        NullPlatform.Clock = 100000;
    }

    // A started game in play with the countdown over: the mouse and the stick steer.
    void InPlay() {
        StartGame();
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
        Game.FadeLevel = 100;
    }

    // Frames at a rate for a while, each told its number first; the clock moves by the frame's share
    // of the second, in whole milliseconds that add up exactly.
    void FramesAt(int framesPerSecond, double seconds, const std::function<void(int)>& each = nullptr) {
        const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
        const int32_t start = NullPlatform.Clock;
        for (int frame = 0; frame < frames; ++frame) {
            if (each) each(frame);
            const int32_t due = start + static_cast<int32_t>(std::lround((frame + 1) * 1000.0 / framesPerSecond));
            Frame(due - NullPlatform.Clock);
        }
    }

    static void PadButton(PadControl control, bool down) { PadButtonChanged(PadId, control, down); }
    static void Stick(int x, int y) {
        PadAxisMoved(PadId, PadLeftX, x);
        PadAxisMoved(PadId, PadLeftY, y);
    }
};

// 500 pixels moved slowly turn as far as 500 moved quickly: 50 degrees at the default sensitivity,
// at 30, 60 and 144 frames a second. The same travel by the old rule (a tenth of each frame's
// travel, the rest dropped) is given for the record of what changed.
TEST_F(Commands, SlowMouseTravelTurnsAsFarAsFastAtAnyFrameRate) {
    struct Case {
        const char* Name;
        int Direction;
        bool Slow;      // 500 pixels spread evenly over 3 s, else 10 moves of 50 pixels
        int OldTurn;    // degrees by the old rule, at each rate
    };
    const Case cases[] = {
        {"slow right", 1, true, 0},
        {"slow left", -1, true, 0},
        {"fast right", 1, false, 50},
        {"fast left", -1, false, 50},
    };
    for (const Case& c : cases) {
        for (int rate : {30, 60, 144}) {
            SCOPED_TRACE(testing::Message() << c.Name << " at " << rate << " frames a second");
            ResetEverything();
            InPlay();
            const float before = ShownVehicle(BlueSide).Heading;
            const int frames = 3 * rate;
            int sent = 0, oldTurn = 0;
            FramesAt(rate, 3.0, [&](int frame) {
                int travel = 0;
                if (c.Slow) {
                    travel = (frame + 1) * 500 / frames - sent;
                } else if (frame < 10) {
                    travel = 50;
                }
                sent += travel;
                oldTurn += travel / 10;
                NullPlatform.CursorTravelX = c.Direction * travel;
            });
            EXPECT_EQ(sent, 500);
            EXPECT_EQ(oldTurn, c.OldTurn);
            EXPECT_EQ(ShownVehicle(BlueSide).Heading - before, c.Direction * 50.0f);
        }
    }
}

TEST_F(Commands, SensitivityAndInversionScaleTheMouse) {
    struct Case {
        float Sensitivity;
        bool Invert;
        std::vector<int> Travel;  // per frame
        float Turn;
    };
    const Case cases[] = {
        {1, false, {25}, 2},             // one frame turns as before
        {1, false, {25, 5}, 3},          // the 5 left over meet the next 5
        {1, false, {9, -9, 9, 1}, 1},
        {1, false, {-25, 5}, -2},        // truncated toward zero: -2.5 then -2.0
        {1, true, {25, 5}, -3},
        {0.25f, false, std::vector<int>(100, 5), 12},  // 125 tenths
        {2, false, {3, 3, 3, 3, 3}, 3},
        {4, false, {1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensitivity " << c.Sensitivity << (c.Invert ? " inverted" : "")
                                        << ", " << c.Travel.size() << " frames");
        ResetEverything();
        InPlay();
        Settings.Controls.MouseSensitivity = c.Sensitivity;
        Settings.Controls.InvertMouse = c.Invert;
        const float before = ShownVehicle(BlueSide).Heading;
        for (int travel : c.Travel) {
            NullPlatform.CursorTravelX = travel;
            Frame();
        }
        EXPECT_EQ(ShownVehicle(BlueSide).Heading - before, c.Turn);
    }
}

// What is left of a degree carries from one steering frame to the next only: travel in a frame
// where the mouse does not steer (the countdown, the fade out of play) is dropped as before.
TEST_F(Commands, TheRemainderCarriesOnlyBetweenSteeringFrames) {
    struct Frame {
        int Travel;
        int State;
        float IntroClock;
    };
    struct Case {
        const char* Name;
        std::vector<Frame> Frames;
        float Turn;
    };
    const Case cases[] = {
        {"two steering frames", {{9, Playing, 301}, {1, Playing, 301}}, 1},
        {"the countdown's travel is dropped", {{9, Playing, 200}, {1, Playing, 301}}, 0},
        {"a frame of the fade drops the rest", {{9, Playing, 301}, {0, LeavingPlay, 301}, {1, Playing, 301}}, 0},
        {"a frame on the menu drops the rest", {{9, Playing, 301}, {0, MainMenu, 301}, {1, Playing, 301}}, 0},
        {"so does a frame of a demo", {{-9, Playing, 301}, {0, DemoPlayback, 301}, {-1, Playing, 301}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        InPlay();
        const float heading = ShownVehicle(BlueSide).Heading;
        for (const Frame& frame : c.Frames) {
            Game.GameState = frame.State;
            Game.Match.IntroClock = frame.IntroClock;
            NullPlatform.CursorTravelX = frame.Travel;
            GameTest::Frame(0);
        }
        EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading + c.Turn);
    }
}

// The stick turns at its rate whatever the frame rate; the dead zone and PADRATE set by the table.
TEST_F(Commands, TheStickTurnsAtItsRateAtAnyFrameRate) {
    struct Case {
        const char* Name;
        int Value;
        int Rate, DeadZone;
        double Degrees;  // in two seconds
    };
    const int range = 32767 - 32767 * 21 / 100;
    const Case cases[] = {
        {"full right", 32767, 180, 21, 360},
        {"full left", -32768, 180, 21, -360},
        {"half right", 32767 - range / 2, 180, 21, 180},
        {"full right at 90", 32767, 90, 21, 180},
        {"full right at 360", 32767, 360, 21, 720},
        {"inside the dead zone", 6800, 180, 21, 0},
        {"the same without a dead zone", 6800, 180, 0, 360.0 * 6800 / 32767},
    };
    for (const Case& c : cases) {
        for (int rate : {30, 60, 144}) {
            SCOPED_TRACE(testing::Message() << c.Name << " at " << rate << " frames a second");
            ResetEverything();
            InPlay();
            Settings.Controls.PadRate = c.Rate;
            Settings.Controls.DeadZone = c.DeadZone;
            PadAttached(PadId);
            Frame(0);
            const float before = ShownVehicle(BlueSide).Heading;
            Stick(c.Value, 0);
            FramesAt(rate, 2.0);
            Stick(0, 0);
            Frame(0);
            EXPECT_NEAR(ShownVehicle(BlueSide).Heading - before, c.Degrees, 1.0);
        }
    }
}

// Any control of a pad, pressed on the round screen or in a demo, is a key press there.
TEST_F(Commands, AnyPadControlLeavesTheRoundScreenAndADemo) {
    const std::function<void(bool)> controls[] = {
        [](bool down) { PadButton(PadX, down); },
        [](bool down) { PadButton(PadA, down); },
        [](bool down) { PadButton(PadLeftShoulder, down); },
        [](bool down) { PadAxisMoved(PadId, PadTriggerRight, down ? 32767 : 0); },
        [](bool down) { Stick(0, down ? -32768 : 0); },
    };
    int which = 0;
    for (const auto& control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << which++);
        ResetEverything();
        StartGame();
        PadAttached(PadId);
        Game.GameState = RoundScreen;
        control(true);
        EXPECT_EQ(Game.GameState, Playing);
        control(false);

        Game.GameState = DemoPlayback;
        Game.DemoList = DemoLines({"1", "2"});
        control(true);
        EXPECT_EQ(Game.GameState, LeavingDemo);
        EXPECT_TRUE(Game.DemoList.empty());
        control(false);
    }
}

// A control held when the screen changes acts on the new screen only by what it means there.
TEST_F(Commands, APadControlHeldIntoTheNextScreenActsOnlyByWhatItMeansThere) {
    // A on "Play", held through the fades: it thrusts as soon as play runs, and is no choice there.
    ReachFullMainMenu();
    PadAttached(PadId);
    Game.MenuItem = 0;
    PadButton(PadA, true);
    FramesWhile(MainMenu);
    FramesWhile(MenuFadeOut);
    FramesWhile(EnteringPlay);
    ASSERT_EQ(Game.GameState, Playing);
    Frame(31);
    EXPECT_GT(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, 0);
    EXPECT_TRUE(CommandOf().Thrust);
    EXPECT_FALSE(CommandOf().Menu[MenuChoose]);
    PadButton(PadA, false);

    // The right trigger that leaves the round screen thrusts while it is held.
    Game.GameState = RoundScreen;
    Frame();
    const float magnitude = Game.Match.Vehicles[BlueSide].Thrust.Magnitude;
    PadAxisMoved(PadId, PadTriggerRight, 32767);
    EXPECT_EQ(Game.GameState, Playing);
    Frame(31);
    EXPECT_GT(Game.Match.Vehicles[BlueSide].Thrust.Magnitude, magnitude);
    PadAxisMoved(PadId, PadTriggerRight, 0);
}

// The stick pushed on the menu and held through "Play" steers at its rate after the countdown and
// never as a held arrow: it once turned the vehicle 315 degrees during the countdown.
TEST_F(Commands, TheStickHeldFromTheMenuIntoPlayIsNoArrow) {
    ReachFullMainMenu();
    PadAttached(PadId);
    Game.MenuItem = 0;
    Stick(32767, 0);
    Frame();
    EXPECT_TRUE(CommandOf().Menu[MenuRight]);
    KeyDown(VK_RETURN);
    FramesWhile(MainMenu);
    KeyUp(VK_RETURN);
    FramesWhile(MenuFadeOut);
    FramesWhile(EnteringPlay);
    ASSERT_EQ(Game.GameState, Playing);
    const float heading = ShownVehicle(BlueSide).Heading;
    while (Game.Match.IntroClock < 301) {
        Frame();
        ASSERT_FALSE(CommandOf().SteerRight);
        ASSERT_FALSE(CommandOf().Menu[MenuRight]);
    }
    EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading) << "the countdown turns nothing by the stick";
    const float started = ShownVehicle(BlueSide).Heading;
    FramesAt(60, 1.0);
    EXPECT_NEAR(ShownVehicle(BlueSide).Heading - started, 180, 1.0);
}

// A direction's repeat belongs to its page: held up from the menu into play and on to the round
// screen, it does not close the round screen; a control held when a page opens moves it only when
// pushed again.
TEST_F(Commands, NoMenuRepeatOrHeldDirectionCarriesIntoAnotherScreen) {
    ReachFullMainMenu();
    PadAttached(PadId);
    Game.MenuItem = 1;
    Stick(0, -32768);
    FramesAt(60, 1.0);
    EXPECT_EQ(Game.MenuItem, 0) << "the menu takes the push and its repeats";
    Game.MenuItem = 0;
    KeyDown(VK_RETURN);
    FramesWhile(MainMenu);
    KeyUp(VK_RETURN);
    FramesWhile(MenuFadeOut);
    FramesWhile(EnteringPlay);
    Game.GameState = RoundScreen;
    FramesAt(60, 2.0);
    EXPECT_EQ(Game.GameState, RoundScreen);

    // Start leaves play; the stick still held up moves nothing on the menu.
    Game.GameState = Playing;
    Stick(0, 32767);
    Frame();
    PadButton(PadStart, true);
    Frame();
    PadButton(PadStart, false);
    EXPECT_EQ(Game.GameState, LeavingPlay);
    FramesWhile(LeavingPlay);
    ASSERT_EQ(Game.GameState, MainMenu);
    while (Game.MenuBrightness < 255) Frame();
    Game.MenuItem = 0;
    FramesAt(60, 1.0);
    EXPECT_EQ(Game.MenuItem, 0);
    EXPECT_FALSE(CommandOf().Menu[MenuChoose]) << "Start, held from play, chooses nothing";
    Stick(0, 0);
    Frame();
    Stick(0, 32767);
    Frame();
    EXPECT_EQ(Game.MenuItem, 1) << "pushed again, it moves";
}

// The pad's menu repeat: the first after 0.4 s, then every 0.1 s; after a late frame it repeats
// once and keeps its pace from there, instead of catching up in a burst.
TEST_F(Commands, ThePadsMenuRepeatKeepsItsPaceAfterALateFrame) {
    StartGame();
    Game.GameState = OptionsScreen;
    PadAttached(PadId);
    const int32_t start = NullPlatform.Clock;
    std::vector<int> steps;  // milliseconds after the push
    auto frame = [&](int32_t at) {
        NullPlatform.Clock = start + at;
        BuildCommands();
        if (TakeMenuAction(MenuDown)) steps.push_back(at);
    };
    PadButton(PadDpadDown, true);
    for (int32_t at = 0; at <= 560; at += 16) frame(at);
    frame(1500);  // a frame late by almost a second
    for (int32_t at = 1516; at <= 1720; at += 16) frame(at);
    PadButton(PadDpadDown, false);
    frame(1736);
    frame(1752);
    EXPECT_EQ(steps, (std::vector<int>{0, 400, 512, 1500, 1612, 1708}));
}

// A push and its release between two frames moves a page once, as a tapped key does.
TEST_F(Commands, APadTapBetweenTwoFramesActsOnce) {
    StartGame();
    Game.GameState = OptionsScreen;
    Game.MenuBrightness = 255;
    Game.MenuItem = 0;
    PadAttached(PadId);
    PadButton(PadDpadDown, true);
    PadButton(PadDpadDown, false);
    Frame();
    EXPECT_EQ(Game.MenuItem, 1);
    Frame();
    EXPECT_EQ(Game.MenuItem, 1);
    // A tapped A on "Back" acts too.
    Game.MenuItem = 4;
    PadButton(PadA, true);
    PadButton(PadA, false);
    const int opens = NullPlatform.WindowOpens;
    Frame();
    EXPECT_EQ(NullPlatform.WindowOpens, opens + 1);
}

// Controls bound elsewhere drive play; the defaults they replace no longer do.
TEST_F(Commands, ReboundControlsDrivePlay) {
    InPlay();
    Game.Match.IntroClock = 100;
    auto& bound = Settings.Controls.Bound;
    bound[ThrustAction] = {{BindingDevice::Key, 'W'}};
    bound[BrakeAction] = {{BindingDevice::Mouse, VK_MBUTTON}};
    bound[SteerLeftAction] = {{BindingDevice::Key, 'A'}, {BindingDevice::Pad, PadLeftShoulder}};
    bound[SteerRightAction] = {{BindingDevice::Key, 'D'}};
    PadAttached(PadId);
    struct Case {
        const char* Name;
        std::function<void(bool)> Hold;
        bool Thrust, Brake;
        float Turn;
    };
    const Case cases[] = {
        {"W", [](bool down) { Input.KeyTable['W'] = down; }, true, false, 0},
        {"W, async", [](bool down) { NullPlatform.AsyncKeys['W'] = down; }, true, false, 0},
        {"left button", [](bool down) { Input.LeftButtonDown = down; }, false, false, 0},
        {"middle button", [this](bool down) { Send(down ? WM_MBUTTONDOWN : WM_MBUTTONUP); }, false, true, 0},
        {"A", [](bool down) { Input.KeyTable['A'] = down; }, false, false, -2},
        {"left shoulder", [](bool down) { PadButton(PadLeftShoulder, down); }, false, false, -2},
        {"left arrow", [](bool down) { Input.KeyTable[VK_LEFT] = down; }, false, false, 0},
        {"pad A", [](bool down) { PadButton(PadA, down); }, false, false, 0},
        {"D", [](bool down) { Input.KeyTable['D'] = down; }, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const float heading = ShownVehicle(BlueSide).Heading;
        c.Hold(true);
        Frame(31);
        EXPECT_EQ(CommandOf().Thrust, c.Thrust);
        EXPECT_EQ(CommandOf().Brake, c.Brake);
        EXPECT_EQ(ActionHeld(ThrustAction, 0), c.Thrust);
        EXPECT_EQ(ActionHeld(BrakeAction, 0), c.Brake);
        EXPECT_EQ(ShownVehicle(BlueSide).Heading - heading, c.Turn);
        c.Hold(false);
        Frame(31);
    }
}

// Two pads act together: a control lets go when the last pad lets go of it, the sticks add up, and
// a pad pulled out lets go of everything it held.
TEST_F(Commands, TwoPadsAndAPadPulledOut) {
    InPlay();
    PadAttached(1);
    PadAttached(2);
    PadButtonChanged(1, PadA, true);
    PadButtonChanged(2, PadA, true);
    PadButtonChanged(1, PadA, false);
    Frame();
    EXPECT_TRUE(CommandOf().Thrust);
    PadAxisMoved(1, PadLeftX, 32767);
    PadAxisMoved(2, PadLeftX, -32768);
    float heading = ShownVehicle(BlueSide).Heading;
    FramesAt(60, 1.0);
    EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading);

    PadButtonChanged(2, PadDpadRight, true);
    PadAxisMoved(2, PadTriggerLeft, 32767);
    PadDetached(2);
    EXPECT_TRUE(AnyPadAttached());
    heading = ShownVehicle(BlueSide).Heading;
    FramesAt(60, 1.0);
    EXPECT_NEAR(ShownVehicle(BlueSide).Heading - heading, 180, 1.0) << "only the first pad's stick is left";
    EXPECT_FALSE(CommandOf().Thrust);
    EXPECT_FALSE(CommandOf().Brake);
    EXPECT_FALSE(CommandOf().SteerRight);
    PadDetached(1);
    EXPECT_FALSE(AnyPadAttached());
    heading = ShownVehicle(BlueSide).Heading;
    FramesAt(60, 1.0);
    EXPECT_EQ(ShownVehicle(BlueSide).Heading, heading);
}

// A trigger holds past about half-way and lets go only once clearly back; a stick direction on the
// pages likewise.
TEST_F(Commands, TriggersAndStickDirectionsDoNotChatter) {
    StartGame();
    PadAttached(PadId);
    Game.GameState = Playing;
    const std::pair<int, bool> trigger[] = {{9000, false}, {15500, false}, {17500, true}, {14000, true},
                                            {12500, true}, {11500, false}, {32767, true}, {0, false}};
    for (const auto& [value, held] : trigger) {
        PadAxisMoved(PadId, PadTriggerRight, value);
        PadAxisMoved(PadId, PadTriggerLeft, value);
        EXPECT_EQ(ActionHeld(ThrustAction, 0), held) << "right trigger at " << value;
        EXPECT_EQ(ActionHeld(BrakeAction, 0), held) << "left trigger at " << value;
    }
    Game.GameState = OptionsScreen;
    const std::pair<int, bool> stick[] = {{13000, false}, {17000, true}, {13000, true}, {11000, false}};
    for (const auto& [value, held] : stick) {
        Stick(0, value);
        EXPECT_EQ(Input.Commands.Pads[0].Held[StickDown], held) << "stick at " << value;
    }
}

// The page's capture: the next key (not the keyboard's repeat), mouse button or pad button or
// trigger pressed after it starts, once.
TEST_F(Commands, TheCaptureTakesTheNextControlPressed) {
    struct Case {
        const char* Name;
        std::function<void()> Press;
        Binding Expected;
    };
    const Case cases[] = {
        {"key", [this] { KeyDown('W'); }, {BindingDevice::Key, 'W'}},
        {"escape", [this] { KeyDown(VK_ESCAPE); }, {BindingDevice::Key, VK_ESCAPE}},
        {"left button", [this] { Send(WM_LBUTTONDOWN); }, {BindingDevice::Mouse, VK_LBUTTON}},
        {"right button", [this] { Send(WM_RBUTTONDOWN); }, {BindingDevice::Mouse, VK_RBUTTON}},
        {"middle button", [this] { Send(WM_MBUTTONDOWN); }, {BindingDevice::Mouse, VK_MBUTTON}},
        {"pad button", [] { PadButton(PadY, true); }, {BindingDevice::Pad, PadY}},
        {"pad trigger", [] { PadAxisMoved(PadId, PadTriggerLeft, 30000); }, {BindingDevice::Pad, PadLeftTrigger}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        PadAttached(PadId);
        Binding binding;
        KeyDown('Q');  // before the capture: not taken
        EXPECT_FALSE(TakeCapturedBinding(binding));
        StartBindingCapture();
        Message repeat;
        repeat.Id = WM_KEYDOWN;
        repeat.WParam = 'Q';
        repeat.LParam = 1u << 30;
        WindowProc(repeat);
        Stick(0, 32767);  // the stick is no binding
        EXPECT_FALSE(TakeCapturedBinding(binding));
        c.Press();
        KeyDown('Z');  // after it: not taken
        ASSERT_TRUE(TakeCapturedBinding(binding));
        EXPECT_EQ(binding, c.Expected);
        EXPECT_FALSE(TakeCapturedBinding(binding)) << "once";
    }
    StartBindingCapture();
    StopBindingCapture();
    KeyDown('W');
    Binding binding;
    EXPECT_FALSE(TakeCapturedBinding(binding));
}

}  // namespace

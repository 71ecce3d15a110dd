// "More options": binding a control (added, refused when another action has it, Escape), the steps
// of the numbers, the defaults row, the page's write with the file's other lines kept, the main
// menu's new row, and play that waits on the menu when the window is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "render/hud.h"
#include "shell/bindings.h"
#include "shell/commands.h"

namespace fs = std::filesystem;

namespace {

// A binding is a device and a code on that device, so equal codes on different devices are
// different bindings.
const Binding KeyW = {BindingDevice::Key, 'W'};
const Binding KeyE = {BindingDevice::Key, 'E'};
const Binding MouseLeft = {BindingDevice::Mouse, VK_LBUTTON};
const Binding MouseRight = {BindingDevice::Mouse, VK_RBUTTON};
// The trailing underscore keeps this Binding apart from PadX, the bare pad code it is built from.
const Binding PadX_ = {BindingDevice::Pad, PadX};
const Binding PadY_ = {BindingDevice::Pad, PadY};

// Keys and mouse buttons form one group and pad controls another; each keeps two bindings, newest
// first. Thrust starts as Mouse Left, Pad A, Pad RightTrigger: binding W gives W, Mouse Left, and
// E after that gives E, W, with the pad pair untouched.
TEST(BindControl, AddsFirstOfItsKindKeepsTwoOfEachAndRefusesAnotherActionsBinding) {
    struct Case {
        const char* Name;
        std::vector<Binding> Given;    // bound to Thrust in turn
        BindResult LastResult;
        std::string Thrust;            // the list afterwards
        // 4 is PlayActionCount, one past the last action, and stands for no other action.
        int Other;                     // the action named by the last refusal
    };
    const Case cases[] = {
        {"a key joins the mouse button", {KeyW}, BindResult::Bound, "W, Mouse Left, Pad A, Pad RightTrigger", 4},
        {"a third key or button pushes out the oldest", {KeyW, KeyE}, BindResult::Bound,
         "E, W, Pad A, Pad RightTrigger", 4},
        {"a pad button goes first of the pad's, the oldest pad one goes", {PadX_}, BindResult::Bound,
         "Mouse Left, Pad X, Pad A", 4},
        {"two pad buttons", {PadX_, PadY_}, BindResult::Bound, "Mouse Left, Pad Y, Pad X", 4},
        {"what thrust has already", {MouseLeft}, BindResult::AlreadyThere, "Mouse Left, Pad A, Pad RightTrigger",
         4},
        {"brake's button is refused and named", {MouseRight}, BindResult::TakenElsewhere,
         "Mouse Left, Pad A, Pad RightTrigger", BrakeAction},
        {"a steering key is refused", {{BindingDevice::Key, VK_LEFT}}, BindResult::TakenElsewhere,
         "Mouse Left, Pad A, Pad RightTrigger", SteerLeftAction},
        {"no binding", {{BindingDevice::Key, 0}}, BindResult::NotBindable, "Mouse Left, Pad A, Pad RightTrigger", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        // Fresh defaults for each case, since BindControl changes the settings in place.
        ControlSettings controls;
        BindResult result = BindResult::Bound;
        int other = PlayActionCount;
        // Only the last call's result is kept; the bindings before it prepare the list.
        for (const Binding& binding : c.Given) result = BindControl(controls, ThrustAction, binding, other);
        EXPECT_EQ(result, c.LastResult);
        EXPECT_EQ(BindingListText(controls.Bound[ThrustAction]), c.Thrust);
        EXPECT_EQ(other, c.Other);
        // The refusal takes nothing from the other action.
        EXPECT_EQ(BindingListText(controls.Bound[BrakeAction]), "Mouse Right, Pad B, Pad LeftTrigger");
    }
}

// A value between two steps goes to the nearest step in the direction asked for, not a full step
// on from where it is: a sensitivity of 1.2 goes up to 1.5 and down to 1. At either end of the
// range the value stays.
TEST(MoreOptionSteps, NumbersStepWithinTheirRangesAndOffGridValuesGoToTheNeighbour) {
    struct FloatCase {
        float From;
        int Step;
        float To;
    };
    // Exact comparison holds because every expected value is a multiple of a quarter, which a
    // float stores exactly.
    for (const FloatCase& c : std::vector<FloatCase>{{1, 1, 1.5f}, {1, -1, 0.75f}, {0.25f, -1, 0.25f},
                                                      {4, 1, 4}, {1.2f, 1, 1.5f}, {1.2f, -1, 1}, {3, 1, 4}}) {
        EXPECT_EQ(StepSensitivity(c.From, c.Step), c.To) << c.From << " step " << c.Step;
    }
    struct IntCase {
        // A function pointer, so that one table serves the three integer steppers.
        int (*Stepper)(int, int);
        int From, Step, To;
    };
    // 100 lies between the pad rates 90 and 120, so it goes to one or the other. The rate stops at
    // 90 and 360, the dead zone at 0 and 50, the volume at 0 and 100.
    const IntCase cases[] = {
        {StepPadRate, 180, 1, 210},  {StepPadRate, 180, -1, 150}, {StepPadRate, 90, -1, 90},
        {StepPadRate, 360, 1, 360},  {StepPadRate, 100, 1, 120},  {StepPadRate, 100, -1, 90},
        {StepDeadZone, 21, 1, 25},   {StepDeadZone, 21, -1, 20},  {StepDeadZone, 0, -1, 0},
        {StepDeadZone, 50, 1, 50},   {StepVolume, 100, 1, 100},   {StepVolume, 100, -1, 90},
        {StepVolume, 0, -1, 0},      {StepVolume, 0, 1, 10},      {StepVolume, 55, -1, 50},
        {StepVolume, 55, 1, 60},
    };
    for (const IntCase& c : cases) EXPECT_EQ(c.Stepper(c.From, c.Step), c.To) << c.From << " step " << c.Step;
}

// Drives the page through key presses and frames as a player would, with a settings file in a
// folder of its own, so tests can check both the settings in memory and the text written.
class MoreOptionsPage : public GameTest {
protected:
    fs::path Dir;

    void SetUp() override {
        GameTest::SetUp();
        // A random number in the name keeps test processes running side by side out of each
        // other's folders.
        Dir = fs::temp_directory_path() / ("qv-more-" + std::to_string(std::random_device()()));
        fs::create_directories(Dir);
        // ReadSettings and the page's write both go to this path, so the tests work on a file in
        // Dir.
        SettingsPath = (Dir / "quorvane.INI").string();
    }
    void TearDown() override {
        // The overload taking an error code does not throw, so a folder that cannot be removed
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
    // Read in binary so that the line ends stay as written; some checks look for the "\r\n"
    // itself.
    std::string FileText() {
        std::ifstream in(SettingsPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Finds the first row of a kind; the action matters for binding rows alone. Player 1's rows
    // stand above player 2's, so this gives player 1's binding row, and tests after player 2's
    // search the rows by Player themselves.
    int RowOf(int kind, int action = 0) {
        const std::vector<MoreOptionRow> rows = MoreOptionRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Kind == kind && (kind != BindingRow || rows[i].Action == action)) return static_cast<int>(i);
        return -1;
    }
    // From the full main menu down to "More options", Enter, and through the fade.
    void OpenPage() {
        // A key press takes effect in the frame that follows it, so each Press is paired with a
        // Frame. A failed ASSERT in this helper leaves the helper only, and the calling test goes
        // on.
        ReachFullMainMenu();
        for (int i = 0; i < 2; ++i) Press(VK_DOWN), Frame();
        ASSERT_EQ(Game.MenuItem, 2);
        Press(VK_RETURN);
        Frame();
        FramesWhile(MenuFadeOut);
        Frame();
        ASSERT_EQ(Game.GameState, MoreOptionsScreen);
        ASSERT_EQ(Game.MenuItem, 0);
    }
    // Goes up or down as needed, so tests may visit rows in any order. The row must be one that
    // takes the selection: a heading is stepped over and can never be reached this way.
    void GoToRow(int row) {
        while (Game.MenuItem < row) Press(VK_DOWN), Frame();
        while (Game.MenuItem > row) Press(VK_UP), Frame();
        ASSERT_EQ(Game.MenuItem, row);
    }
};

TEST_F(MoreOptionsPage, TheMainMenuHasItsRowBetweenOptionsAndExit) {
    ReachFullMainMenu();
    // Six presses bring the selection to the last row. Enter there must still quit, which shows
    // that the action and the row drawn agree.
    for (int i = 0; i < 6; ++i) Press(VK_DOWN), Frame();
    EXPECT_EQ(Game.MenuItem, ExitRow);  // "Exit" last
    EXPECT_EQ(MoreOptionsItemRow, OptionsRow + 1);
    Press(VK_RETURN);
    Frame();
    EXPECT_TRUE(Loop.QuitRequested);
}

TEST_F(MoreOptionsPage, CaptureBindsEscapeCancelsAndAFollowingKeyActsOnThePageAgain) {
    OpenPage();
    GoToRow(RowOf(BindingRow, ThrustAction));
    Press(VK_RETURN);
    Frame();
    // While capturing, the next control goes to the binding and not to the page.
    EXPECT_TRUE(MoreOptionsCapturing());
    Press('Q');
    Frame();
    EXPECT_FALSE(MoreOptionsCapturing());
    EXPECT_EQ(MoreOptionsStatus(), "Q is bound to Thrust");
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[ThrustAction]), "Q, Mouse Left, Pad A, Pad RightTrigger");

    // The capture ended with the last key, so each further binding needs Enter again.
    Press(VK_RETURN);
    Frame();
    Press(VK_LEFT);  // steer left's: refused, and it is no Left on the page either
    Frame();
    EXPECT_EQ(Game.MenuItem, RowOf(BindingRow, ThrustAction));
    EXPECT_EQ(MoreOptionsStatus(), "Left is bound to Steer left: not changed");

    Press(VK_RETURN);
    Frame();
    Press(VK_ESCAPE);
    Frame();
    EXPECT_EQ(Game.GameState, MoreOptionsScreen);  // the Escape cancelled and did not leave
    EXPECT_EQ(MoreOptionsStatus(), "Nothing changed");
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[ThrustAction]), "Q, Mouse Left, Pad A, Pad RightTrigger");

    // A pad button and a mouse button bind as keys do.
    GoToRow(RowOf(BindingRow, BrakeAction));
    Press(VK_RETURN);
    Frame();
    // Both messages arrive before the frame runs, when the button is up again; the capture has to
    // take the press itself, not the state at the time of the frame.
    Send(WM_MBUTTONDOWN);
    Send(WM_MBUTTONUP);
    Frame();
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[BrakeAction]), "Mouse Middle, Mouse Right, Pad B, Pad LeftTrigger");
    // With the capture over, Down moves the selection again. Brake is player 1's last binding row
    // and the defaults row follows it directly.
    Press(VK_DOWN);
    Frame();
    EXPECT_EQ(Game.MenuItem, RowOf(DefaultsRow));
    // Puts back thrust as well as brake, not only the row last changed.
    Press(VK_RETURN);
    Frame();
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[ThrustAction]), "Mouse Left, Pad A, Pad RightTrigger");
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[BrakeAction]), "Mouse Right, Pad B, Pad LeftTrigger");
}

TEST_F(MoreOptionsPage, RowsChangeWithLeftAndRightAndTheVolumesPlayASample) {
    OpenPage();
    struct Case {
        int Kind;
        int Key;
        const char* Text;
        const char* Sample;  // the last sound played, or ""
    };
    // Each row starts from its default. The on and off rows flip whichever way they are pressed:
    // Right turns invert on but hints off. The two volumes play different samples, so each can be
    // judged by its own sound.
    const Case cases[] = {
        {SensitivityRow, VK_RIGHT, "Mouse sensitivity: 1.5x", ""},
        {InvertRow, VK_RIGHT, "Invert mouse: on", ""},
        {PadRateRow, VK_LEFT, "Pad steering: 150 degrees a second", ""},
        {DeadZoneRow, VK_RIGHT, "Pad dead zone: 25 %", ""},
        {EffectsRow, VK_LEFT, "Effects volume: 90 %", "PlayEffect Bounce.wav"},
        {EnginesRow, VK_LEFT, "Engines volume: 90 %", "PlayEffect accel.wav"},
        {HintsRow, VK_RIGHT, "Hints: off", ""},
        {PauseRow, VK_LEFT, "Pause on leaving the window: off", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        GoToRow(RowOf(c.Kind));
        // Cleared after the move to the row, so that the last entry comes from the change and not
        // from the way there.
        NullPlatform.SoundLog.clear();
        Press(c.Key);
        Frame();
        EXPECT_EQ(MoreOptionText(MoreOptionRows()[Game.MenuItem]), c.Text);
        // An empty Sample makes no claim about sound.
        if (*c.Sample) {
            ASSERT_FALSE(NullPlatform.SoundLog.empty());
            EXPECT_EQ(NullPlatform.SoundLog.back(), c.Sample);
        }
    }
}

// "Back" writes the page's keys through the one writer: every other line stays as written, and the
// next start reads what was written. A value out of range or unreadable takes its default.
TEST_F(MoreOptionsPage, BackWritesThePageKeysKeepingTheOtherLinesAndTheyReadBack) {
    {
        std::ofstream out(SettingsPath, std::ios::binary);
        // 250 is above the volume's range and "abc" is no number. Closing the block closes the
        // stream, so ReadSettings finds the whole text.
        out << "; my notes\r\n[Display]\r\nX=800\r\n[Sound]\r\nEFFECTS=250\r\nENGINES=abc\r\n[Game]\r\nGridsize=120\r\n";
    }
    ReadSettings();
    EXPECT_EQ(Settings.EffectsVolume, 100);
    EXPECT_EQ(Settings.EnginesVolume, 100);
    // The file has no such key, so the default holds.
    EXPECT_TRUE(Settings.PauseOnLeave);
    OpenPage();
    GoToRow(RowOf(BindingRow, ThrustAction));
    Press(VK_RETURN), Frame();
    Press('Q'), Frame();
    GoToRow(RowOf(EffectsRow));
    // Five steps of 10 take the effects volume from 100 to 50.
    for (int i = 0; i < 5; ++i) Press(VK_LEFT), Frame();
    GoToRow(RowOf(PauseRow));
    Press(VK_RETURN), Frame();
    GoToRow(RowOf(MoreBackRow));
    Press(VK_RETURN), Frame();
    EXPECT_EQ(Game.GameState, MainMenu);

    const std::string text = FileText();
    for (const char* kept : {"; my notes\r\n", "X=800\r\n", "Gridsize=120\r\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // Values never touched on the page are written too. ENGINES=100 replaces the unreadable "abc"
    // by the default that was in use.
    for (const char* written : {"THRUST=Q, Mouse Left, Pad A, Pad RightTrigger", "EFFECTS=50", "ENGINES=100",
                                "PAUSE=0", "HINTS=1", "MOUSE=1", "PADRATE=180"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in\n" << text;

    // Back to defaults first, so that what is found after ReadSettings came from the file and not
    // from memory.
    Settings = GameSettings();
    ReadSettings();
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[ThrustAction]), "Q, Mouse Left, Pad A, Pad RightTrigger");
    EXPECT_EQ(Settings.EffectsVolume, 50);
    EXPECT_FALSE(Settings.PauseOnLeave);
    EXPECT_EQ(Settings.ScreenWidth, 800);
}

TEST_F(MoreOptionsPage, EscapeOnThePageGoesBackAndWritesAndTheMenuWaitsItsIdleTimeAfresh) {
    // Demos to play, so that an attract demo started too soon shows.
    fs::create_directories(Dir / "Demos");
    for (int n = 0; n < 3; ++n) {
        std::ofstream demo(Dir / "Demos" / (std::to_string(n) + ".Demo"), std::ios::binary);
        // Sixty lines make ten records of six values; the first two of each record are "10", the
        // other four "1".
        for (int line = 0; line < 60; ++line) demo << (line % 6 < 2 ? "10" : "1") << "\r\n";
    }
    // Demos are found relative to the current folder, so the test moves into Dir and keeps the old
    // folder to return to.
    const fs::path before = fs::current_path();
    fs::current_path(Dir);
    OpenPage();
    for (int i = 0; i < 1000; ++i) Frame();  // 16 s on the page
    Press(VK_ESCAPE);
    // The first frame takes the Escape; the second gives the menu a chance to start a demo if the
    // time on the page had counted as idle.
    Frame();
    Frame();
    // Restored before the checks, so that TearDown does not remove the folder the process stands
    // in.
    fs::current_path(before);
    EXPECT_EQ(Game.GameState, MainMenu) << "the attract demo started at once";
    EXPECT_NE(FileText().find("EFFECTS=100"), std::string::npos);
}

// Leaving the window in the countdown or in play goes to the main menu as Escape does, and "Play"
// resumes the round; a demo goes on; PAUSE=0 plays on.
TEST_F(MoreOptionsPage, LeavingTheWindowInPlayWaitsOnTheMainMenu) {
    struct Case {
        const char* Name;
        bool Pause;
        // The low word is the activation state, 0 for inactive, and a nonzero high word means
        // minimised. 1u << 16 is therefore both at once.
        uint32_t Activate;  // WM_ACTIVATE's WParam: focus lost, or minimised
        bool Countdown;
        // Losing the focus has to be remembered until the next frame; looking only at the state
        // when the frame runs would miss these cases.
        bool BackBeforeTheFrame;  // the window had the focus again before the next frame ran
        bool Leaves;
    };
    const Case cases[] = {
        {"focus lost in play", true, 0, false, false, true},
        {"minimised in play", true, 1u << 16, false, false, true},
        {"minimised and restored between two frames", true, 1u << 16, false, true, true},
        {"an Alt+Tab there and back between two frames", true, 0, false, true, true},
        {"focus lost in the countdown", true, 0, true, false, true},
        {"PAUSE=0 plays on", false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        // Set again after ResetEverything, so that the case keeps using the file in Dir.
        SettingsPath = (Dir / "quorvane.INI").string();
        Settings.PauseOnLeave = c.Pause;
        EnterPlay(!c.Countdown);
        for (int i = 0; i < 20; ++i) Frame();
        // Noted before the window is left, to compare once play resumes.
        const float heading = Game.Match.Vehicles[BlueSide].Heading;
        Send(WM_ACTIVATE, c.Activate);
        // 1 is the active state: the window is back before the frame sees that it had gone.
        if (c.BackBeforeTheFrame) Send(WM_ACTIVATE, 1);
        Frame();
        if (!c.Leaves) {
            EXPECT_EQ(Game.GameState, Playing);
            continue;
        }
        EXPECT_EQ(Game.GameState, LeavingPlay);
        FramesWhile(LeavingPlay);
        EXPECT_EQ(Game.GameState, MainMenu);
        // The window is active again before the menu is used, as it is for a player coming back.
        Send(WM_ACTIVATE, 1);
        while (Game.MenuBrightness < 255) Frame();
        Game.MenuItem = 0;
        // Read just before "Play", since a round started afresh would set the clock back.
        const float clock = Game.Match.IntroClock;
        ChoosePlay();
        EXPECT_GE(Game.Match.IntroClock, clock);  // resumed, not started again
        EXPECT_GT(Game.Match.IntroClock, 10);
        // Exact equality: neither the frame that noticed the loss nor the fade and menu frames may
        // turn the vehicle.
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, heading);
    }
}

TEST_F(MoreOptionsPage, ADemoGoesOnWhenTheWindowIsLeft) {
    StartGame();
    // Three hundred values in records of six, so playback does not end for want of records within
    // the six frames run here.
    for (int record = 0; record < 50; ++record)
        for (const char* value : {"1", "2", "0", "0", "-1", "-2"}) Game.DemoList.push_back(value);
    Game.GameState = DemoPlayback;
    Game.DemoLine = 0;
    Frame(31);
    Send(WM_ACTIVATE, 0);
    for (int i = 0; i < 5; ++i) Frame(31);
    EXPECT_EQ(Game.GameState, DemoPlayback);
    // Past the first record, so the demo has advanced and not merely kept its state.
    EXPECT_GT(Game.DemoLine, 6);
}

}  // namespace

namespace {

// Player 2's rows, under their heading: a binding goes to [Controls2] alone, the camera row turns
// CAMERA2, the heading takes no selection, the defaults row puts both players' back, and "Back"
// writes player 2's keys beside player 1's.
TEST_F(MoreOptionsPage, PlayerTwosRowsBindAndWriteTheirOwnSection) {
    OpenPage();
    const std::vector<MoreOptionRow> rows = MoreOptionRows();
    int heading = -1, thrust2 = -1, camera2 = -1;
    // RowOf cannot tell the players apart, so the rows are searched here by Player. -1 marks a row
    // not found.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Kind == HeadingRow && rows[i].Player == 1) heading = static_cast<int>(i);
        if (rows[i].Kind == BindingRow && rows[i].Player == 1 && rows[i].Action == ThrustAction)
            thrust2 = static_cast<int>(i);
        if (rows[i].Kind == SecondCameraRow) camera2 = static_cast<int>(i);
    }
    // This and the two order checks below also prove that all three rows were found, as -1 would
    // fail them, before any of them is used as an index.
    ASSERT_GE(heading, 0);
    EXPECT_EQ(MoreOptionText(rows[heading]), "Player 2");
    ASSERT_GT(thrust2, heading);
    ASSERT_GT(camera2, thrust2);
    EXPECT_EQ(MoreOptionText(rows[thrust2]), "Thrust: W, Pad A, Pad RightTrigger");

    // Down from the row above the heading steps over it.
    GoToRow(heading - 1);
    Press(VK_DOWN), Frame();
    EXPECT_EQ(Game.MenuItem, heading + 1);

    GoToRow(thrust2);
    Press(VK_RETURN), Frame();
    Press('Q'), Frame();
    EXPECT_EQ(BindingListText(Settings.Controls2.Bound[ThrustAction]), "Q, W, Pad A, Pad RightTrigger");
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[ThrustAction]), "Mouse Left, Pad A, Pad RightTrigger");
    GoToRow(camera2);
    EXPECT_EQ(MoreOptionText(rows[camera2]), "Camera: Third Person");
    // Flips player 2's camera alone; player 1's setting must stay.
    Press(VK_RIGHT), Frame();
    EXPECT_TRUE(Settings.FirstPerson2);
    EXPECT_FALSE(Settings.FirstPerson);
    GoToRow(RowOf(MoreBackRow));
    Press(VK_RETURN), Frame();
    ASSERT_EQ(Game.GameState, MainMenu);
    // Both control sections hold a THRUST line, and a text search does not tell which section a
    // line stands in. Reading the file back below settles that for player 2.
    const std::string text = FileText();
    for (const char* written : {"[Controls2]", "THRUST=Q, W, Pad A, Pad RightTrigger", "CAMERA2=1",
                                "THRUST=Mouse Left, Pad A, Pad RightTrigger"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in\n" << text;
    Settings = GameSettings();
    ReadSettings();
    EXPECT_EQ(BindingListText(Settings.Controls2.Bound[ThrustAction]), "Q, W, Pad A, Pad RightTrigger");
    EXPECT_TRUE(Settings.FirstPerson2);

    // The defaults row puts player 2's back too.
    Settings.Controls2.Bound[BrakeAction] = {{BindingDevice::Key, 'E'}};
    // Calls the row's action directly, as the page has already been left.
    ChooseMoreOption({DefaultsRow});
    EXPECT_EQ(Settings.Controls2.Bound[BrakeAction], SecondPlayerControls().Bound[BrakeAction]);
}

// A key both players have (player 1 rebound thrust to W) is player 1's: with two players it
// thrusts player 1's vehicle only, and player 2's countdown line leaves it out.
TEST_F(MoreOptionsPage, AKeyBothPlayersHaveIsPlayerOnes) {
    StartGame();
    int other = 0;
    // Called without the other player's settings, so W is accepted although player 2 has it; this
    // sets up the shared key that the page itself would refuse.
    ASSERT_EQ(BindControl(Settings.Controls, ThrustAction, KeyW, other), BindResult::Bound);
    SetDrivers(Game.Match, DrivenByPlayer, DrivenByPlayer);
    Game.GameState = Playing;
    KeyDown('W');
    // Called directly instead of through a frame, so the commands come from the held key and
    // nothing else moves on.
    BuildCommands();
    EXPECT_TRUE(CommandOf(0).Thrust);
    EXPECT_FALSE(CommandOf(1).Thrust);
    const std::vector<std::string> lines =
        TwoPlayerHintLines(1, 0, Settings.Controls, Settings.Controls2, false);
    // W was player 2's only thrust key, so thrust drops out of the line altogether.
    EXPECT_EQ(lines[0], "Player 2: A and D steer   S brakes");
}

// The keyboard and the mouse are shared: a key or button the other player has is refused as one of
// the player's own other action is, named with its player; each player's pads are their own, so a
// pad control both have is no clash. Start and Back go back in play and are never bound.
TEST(BindControl, RefusesTheOtherPlayersKeysAndButtonsAndThePadsBackControls) {
    struct Case {
        const char* Name;
        int Player;
        PlayAction Action;
        Binding Given;
        BindResult Result;
        int Other;
    };
    const Binding keyW = {BindingDevice::Key, 'W'}, keyQ = {BindingDevice::Key, 'Q'};
    const Binding mouseLeft = {BindingDevice::Mouse, VK_LBUTTON}, padX = {BindingDevice::Pad, PadX};
    // W is player 2's default thrust and the left button player 1's. The same W is therefore
    // OtherPlayers for player 1 but TakenElsewhere for player 2, and Other names the action that
    // holds it in either case.
    const Case cases[] = {
        {"player 1 takes player 2's W", 0, ThrustAction, keyW, BindResult::OtherPlayers, ThrustAction},
        {"player 1 takes player 2's W for another action", 0, BrakeAction, keyW, BindResult::OtherPlayers, ThrustAction},
        {"player 2 takes player 1's left button", 1, BrakeAction, mouseLeft, BindResult::OtherPlayers, ThrustAction},
        {"player 2 takes their own W for brake", 1, BrakeAction, keyW, BindResult::TakenElsewhere, ThrustAction},
        {"a key nobody has", 0, ThrustAction, keyQ, BindResult::Bound, PlayActionCount},
        {"a pad's X for either", 1, BrakeAction, padX, BindResult::Bound, PlayActionCount},
        {"Pad Start", 0, ThrustAction, {BindingDevice::Pad, PadStart}, BindResult::GoesBack, PlayActionCount},
        {"Pad Back", 1, BrakeAction, {BindingDevice::Pad, PadBack}, BindResult::GoesBack, PlayActionCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ControlSettings players[2] = {ControlSettings(), SecondPlayerControls()};
        // A copy, because BindControl changes the settings in place and a refusal must leave the
        // action's list as it was.
        const ControlSettings before = players[c.Player];
        // -1 is no result BindControl may leave: without a clash it has to write PlayActionCount.
        int other = -1;
        EXPECT_EQ(BindControl(players[c.Player], c.Action, c.Given, other, &players[1 - c.Player]), c.Result);
        EXPECT_EQ(other, c.Other);
        if (c.Result != BindResult::Bound) EXPECT_EQ(players[c.Player].Bound[c.Action], before.Bound[c.Action]);
    }
    // A settings file edited by hand gives neither to an action.
    ControlSettings controls;
    // Pad Start and Pad Back are dropped from a list and the rest is kept, so thrust has Q. Brake
    // would be left with nothing and takes its defaults instead.
    ReadControlSettings("[Controls]\r\nTHRUST=Pad Start, Q, Pad Back\r\nBRAKE=Pad Back\r\n", controls);
    EXPECT_EQ(BindingListText(controls.Bound[ThrustAction]), "Q");
    EXPECT_EQ(controls.Bound[BrakeAction], DefaultBindings(BrakeAction));
}

TEST(UnbindControl, TakesABindingWhileTheActionKeepsAnother) {
    ControlSettings controls;
    const Binding padA = {BindingDevice::Pad, PadA}, mouseLeft = {BindingDevice::Mouse, VK_LBUTTON};
    const Binding padTrigger = {BindingDevice::Pad, PadRightTrigger};
    // Thrust starts with three bindings. Taking a binding that is not there changes nothing, so
    // the two real removals leave Pad RightTrigger alone, which is then refused as the last one.
    EXPECT_EQ(UnbindControl(controls, ThrustAction, {BindingDevice::Key, 'Q'}), UnbindResult::NotThere);
    EXPECT_EQ(UnbindControl(controls, ThrustAction, padA), UnbindResult::Removed);
    EXPECT_EQ(UnbindControl(controls, ThrustAction, padA), UnbindResult::NotThere);
    EXPECT_EQ(UnbindControl(controls, ThrustAction, mouseLeft), UnbindResult::Removed);
    EXPECT_EQ(UnbindControl(controls, ThrustAction, padTrigger), UnbindResult::LastOne);
    EXPECT_EQ(BindingListText(controls.Bound[ThrustAction]), "Pad RightTrigger");
    EXPECT_EQ(BindingListText(controls.Bound[BrakeAction]), "Mouse Right, Pad B, Pad LeftTrigger");
}

// The page across the two players: the capture line names whose row waits, a refusal names who has
// the control, Delete, Backspace or the pad's X on a binding row takes a control away, the status
// line tells how, the heading is never lit, and the pad's rows set every player's pads.
TEST_F(MoreOptionsPage, BothPlayersRowsOnThePage) {
    OpenPage();
    // constexpr, so the lambdas below can use it without capturing it.
    constexpr int PadId = 6;
    PadAttached(PadId);
    const std::vector<MoreOptionRow> rows = MoreOptionRows();
    int thrust2 = -1, heading = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Kind == BindingRow && rows[i].Player == 1 && rows[i].Action == ThrustAction)
            thrust2 = static_cast<int>(i);
        if (rows[i].Kind == HeadingRow) heading = static_cast<int>(i);
    }
    EXPECT_EQ(MoreOptionsStatus(), "Enter adds a control, Delete or the pad's X takes one away");

    GoToRow(thrust2);
    Press(VK_RETURN), Frame();
    EXPECT_EQ(MoreOptionsStatus(), "Press a key, mouse or pad button for player 2's Thrust (Escape cancels)");
    // For player 2's row the refusal has to name player 1, who steers left with this key.
    Press(VK_LEFT), Frame();
    EXPECT_EQ(MoreOptionsStatus(), "Left is player 1's Steer left: not changed");
    EXPECT_FALSE(MoreOptionRowLit(rows, heading));
    // Set by hand, because the arrow keys step over a heading. It is put back to thrust2 below,
    // where the removals need it.
    Game.MenuItem = heading;
    EXPECT_FALSE(MoreOptionRowLit(rows, heading)) << "a heading is never lit, even where the selection stands";
    Game.MenuItem = thrust2;
    EXPECT_TRUE(MoreOptionRowLit(rows, thrust2));

    // Start opens the capture that takes a control away, Control is the control then pressed, and
    // Left is the list that remains.
    struct Removal {
        const char* Name;
        std::function<void()> Start;
        std::function<void()> Control;
        const char* Status;
        const char* Left;
    };
    // The rows build on each other and must stay in this order: W, Pad A, Pad RightTrigger loses
    // Pad A, then nothing, then W, and the last control is refused. The trigger is an axis, so
    // full travel and back stands for its press and release.
    const Removal removals[] = {
        {"Delete, then the pad's A", [this] { Press(VK_DELETE), Frame(); },
         [] { PadButtonChanged(PadId, PadA, true), PadButtonChanged(PadId, PadA, false); },
         "Pad A is no longer bound to Thrust", "W, Pad RightTrigger"},
        {"Backspace, then a key not there", [this] { Press(VK_BACK), Frame(); }, [this] { Press('Q'); },
         "Q is not bound to Thrust", "W, Pad RightTrigger"},
        {"the pad's X, then W", [] { PadButtonChanged(PadId, PadX, true), PadButtonChanged(PadId, PadX, false); },
         [this] { Press('W'); }, "W is no longer bound to Thrust", "Pad RightTrigger"},
        {"the last one stays", [this] { Press(VK_DELETE), Frame(); },
         [] { PadAxisMoved(PadId, PadTriggerRight, 32767), PadAxisMoved(PadId, PadTriggerRight, 0); },
         "Pad RightTrigger is Thrust's only control: not changed", "Pad RightTrigger"},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.Name);
        // The pad's Start only reports a button, so the frame after it is needed to act on it; the
        // key Starts have run one already, and the capture must still be waiting after the second.
        r.Start();
        Frame();
        ASSERT_TRUE(MoreOptionsCapturing());
        EXPECT_EQ(MoreOptionsStatus(), "Press the control to take from player 2's Thrust (Escape cancels)");
        r.Control();
        Frame();
        EXPECT_FALSE(MoreOptionsCapturing());
        EXPECT_EQ(MoreOptionsStatus(), r.Status);
        EXPECT_EQ(BindingListText(Settings.Controls2.Bound[ThrustAction]), r.Left);
        EXPECT_EQ(Game.MenuItem, thrust2) << "the control taken acted on nothing else";
    }
    // The removals touched player 2's list only; Pad A and the trigger remain player 1's.
    EXPECT_EQ(BindingListText(Settings.Controls.Bound[ThrustAction]), "Mouse Left, Pad A, Pad RightTrigger");

    GoToRow(RowOf(PadRateRow));
    EXPECT_EQ(MoreOptionsStatus(), "") << "a move leaves what was said of the row before";
    Press(VK_RIGHT), Frame();
    EXPECT_EQ(Settings.Controls.PadRate, 210);
    // One row sets the value for both players, here 180 up to 210.
    EXPECT_EQ(Settings.Controls2.PadRate, 210);
    GoToRow(RowOf(DeadZoneRow));
    Press(VK_LEFT), Frame();
    // The default dead zone lies between two steps: Left gives 20 here, while Right gives 25 in
    // the test of the rows above.
    EXPECT_EQ(Settings.Controls.DeadZone, 20);
    EXPECT_EQ(Settings.Controls2.DeadZone, 20);
}

}  // namespace

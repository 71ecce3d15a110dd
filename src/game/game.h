// The game record and the game logic: state machine, menus, motion, collisions, rounds and demos.
// Nothing here includes a library header; the platform is reached through shell/platform.h,
// display/window.h and audio/audio.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/demo_lines.h"
#include "game/match.h"

struct Binding;  // shell/bindings.h

enum GameStateValue : int {
    MainMenu = 0,
    Playing = 1,
    OptionsScreen = 2,
    RoundScreen = 3,
    TitleFade = 4,
    DemoPlayback = 5,
    LeavingPlay = 6,
    LeavingDemo = 8,
    EnteringPlay = 9,
    EnteringDemo = 10,
    MenuFadeOut = 11,
    MoreOptionsScreen = 12,
    NetworkPage = 20,   // hosting, joining and their messages (shell/net_play.h)
};

// The display values a window was opened with.
struct WindowMode {
    int Width = 0, Height = 0, Bits = 0;
    bool FullScreen = false;
};

struct GameRecord {
    // Screen flow: which page or scene shows and how bright it is.
    int GameState = TitleFade;
    int NextState = MainMenu;     // entered when a fade-out ends
    int MenuItem = 0;             // main menu by MainMenuRow, options 0..4, more options by MoreOptionRows
    float MenuBrightness = 0;     // 0..255: pages and title
    float FadeLevel = 0;          // 0..100: the 3D scene
    float FadeFactor = 0;         // FadeLevel x 0.01

    // Kept for the whole run.
    bool HasPlayed = false;       // Playing has run at least once: no more attract mode
    int32_t IdleStart = 0;        // clock value from which the idle menu is timed
    float LastBeepClock = -1;     // the IntroClock value that last started the countdown beep (network: last drawn)
    int BarrierWavePhase = 0;     // degrees
    int PulseLevel = 0;           // 99..255 once started
    bool PulseFalling = false;
    float CameraPitch = 0;        // overview camera, set by the start-up loading
    float CameraYaw = 0;
    uint32_t RandomState = 1;     // the attract mode's generator, never seeded: same demos each run
    WindowMode OpenedMode;        // the window as last opened: put back when re-creating it fails

    // The match in play: one player's against the computer, two players', a network match's present
    // as this player sees it, or a demo. The other local mode's match waits in OtherMatch.
    ::Match Match;
    ::Match OtherMatch;

    // What the drivers have gathered for the next game step: the frames' turns, what is held, the
    // computer's heading. Taken by the step.
    StepCommand Pending[MatchSides];

    // Paces of the game step and the engine sound.
    int32_t LastStepTime = 0;
    int32_t LastSoundTime = 0;

    // Demo playback and recording.
    DemoLines DemoList;       // lines of the demo being played
    int DemoLine = 0;         // next line of DemoList to read
    bool RecordDemo = false;  // nothing in the game turns this on
};
extern GameRecord Game;

// One frame of game logic, by GameState; false when re-creating the window from the options screen
// failed. Called by the main loop after DrawScene.
bool UpdateGame();

// Fades, IntroClock, pulse and menu brightness. Called by the main loop when TickInterval has passed.
void AnimationTick();

// True at the match-clock values that start "beep.wav" (150, 200, 250, 280).
bool CountdownBeeps(float introClock);
// True when one of those values lies after `after` and at or before `upTo`.
bool CountdownBeepBetween(float after, float upTo);

// Starts "beep.wav" when IntroClock stands at a countdown value that has not started it yet: the
// clock stands still during fades, and the frames drawn meanwhile must not start it again. In a
// network match, whose clock moves by the ticks of a whole step, a value passed over since the last
// frame drawn starts it. A clock gone back below the last beep (a new countdown) starts them afresh.
// Called by the play scene in every frame it draws.
void SoundCountdownBeep();

// Start values of the first-start loading, and what the reloading after a new window sets. Both
// also remember the display values from Settings as the window's OpenedMode. Called by the loadings.
void ApplyStartValues();
void ApplyReloadValues();

// Makes the match of the mode (two players or one) the one in play, keeping the other one's in
// OtherMatch: its scores, its round in progress and its countdown clock. Called by the main menu's
// "Play" and "Two players".
void SwitchMatch(bool twoPlayers);

// True while two players play on this machine: the red side is a human's here, not the computer's
// or the other machine's. The input layer then gives player 2 its devices.
bool SecondPlayerHere();

// The arena of the match in play: the settings' size.
Arena PlayArena();

// The match in play's round reset on the play arena, with nothing gathered for the next step.
// Called at the round screen, the first start of a mode and the attract mode.
void ResetPlayRound();

// The round screen gives way to the next round: between two humans it begins with its countdown.
// Called by the press rule.
void StartNextRound();

// A side's vehicle as the screens show it: the match's, turned by what the frames since the last
// step have gathered (the mouse turns every frame, the computer's heading takes effect at once).
Vehicle ShownVehicle(int side);

// Closes the demo recorder's file if one is being written. Called at shut-down.
void CloseDemoWriter();

// ---- Menus and options (menus.cpp)

// The main menu's rows, top to bottom: the design's three in their order, "Exit" last, and ours
// before it.
enum MainMenuRow : int { PlayRow = 0, OptionsRow, MoreOptionsItemRow, TwoPlayersRow, NetworkRow, ExitRow, MainMenuRows };
extern const char* const MainMenuTexts[MainMenuRows];

// The main menu's frame: idle timer and attract mode, Enter, Down, Up, present. Called by UpdateGame.
void RunMainMenu();

// The options screen's frame: Right, Left, Enter on "Back", Down, Up, present. False when the window
// could not be re-created; then nothing more may happen in this frame. Called by UpdateGame.
bool RunOptionsScreen();

// ---- "More options" (more_options.cpp): the controls, the volumes, the hints and the pause.

// What a row of the page sets. The binding rows come from a table per player, so that another
// player's set of rows can follow the first's.
enum MoreOptionKind : int {
    BindingRow = 0,    // one action of one player: Choose waits for a control to bind, Remove for one to take
    HeadingRow,        // a player's heading: no value, skipped by Up and Down
    DefaultsRow,       // Choose puts every default binding back
    SensitivityRow,    // mouse sensitivity, 0.25x..4x
    InvertRow,         // the mouse turns the other way
    PadRateRow,        // the stick's steering rate, 90..360 degrees a second, every player's pads
    DeadZoneRow,       // the stick's dead zone, 0..50 %, every player's pads
    EffectsRow,        // effects volume, 0..100 %
    EnginesRow,        // engines volume, 0..100 %
    HintsRow,          // [Game] HINTS
    PauseRow,          // [Game] PAUSE
    MoreBackRow,       // "Back": writes the page's keys and returns to the main menu
    SecondCameraRow,   // [Game] CAMERA2: player 2's camera when two play
};

struct MoreOptionRow {
    int Kind = BindingRow;
    int Player = 0;        // BindingRow, HeadingRow
    int Action = 0;        // BindingRow: a PlayAction
};

// The page's rows, top to bottom.
std::vector<MoreOptionRow> MoreOptionRows();

// A row's text as the page shows it ("Thrust: Mouse Left, Pad A, Pad RightTrigger", "Effects volume:
// 50 %", "Back").
std::string MoreOptionText(const MoreOptionRow& row);

// The line under the rows: what a capture waits for, or what became of the last one on this row;
// on a binding row with nothing else to say, how to add and remove its controls; else empty.
const std::string& MoreOptionsStatus();

// True for the selected row of rows, the only one drawn bright: a heading never is.
bool MoreOptionRowLit(const std::vector<MoreOptionRow>& rows, int index);

// The values the rows step through; a value between two steps goes to the next one in the
// direction of the step, one at the end stays.
float StepSensitivity(float value, int step);
int StepPadRate(int value, int step);
int StepDeadZone(int value, int step);
int StepVolume(int value, int step);

// Right (1) or Left (-1) on a row of the page: the numbers step, the switches turn; a volume row
// plays a sample of what it sets. Called by the page.
void ChangeMoreOption(const MoreOptionRow& row, int step);

// Choose on a row: a binding row starts the capture, the defaults row puts the bindings back, a
// switch turns, "Back" writes. Called by the page.
void ChooseMoreOption(const MoreOptionRow& row);

// A control pressed during the capture: Escape cancels, anything else is given to the row's
// action (BindControl) and the outcome goes to the status line. Called by the page.
void FinishCapture(const Binding& binding);

// True while the page waits for a control to bind.
bool MoreOptionsCapturing();

// "More options" on the main menu: the page starts afresh on its first row once the menu has faded.
void OpenMoreOptions();

// The page's frame: capture, Right, Left, Choose, Back (Escape, B), Down, Up, present. Called by
// UpdateGame in MoreOptionsScreen.
void RunMoreOptionsScreen();

// Leaves play for the main menu as Escape does: the sounds stop and the scene fades out; "Play"
// resumes the round. Called when the window is left in play, and by Escape.
void LeavePlayForMenu();

// False when the options' resolution is the desktop's own size beyond the seven sizes: the game
// never changes the display mode for it, so the colour depth does not apply. Read by the options
// screen and its page.
bool DepthApplies();

// The next number of the attract mode's generator, 0..32767. Called when a demo is picked.
int NextRandom();

// ---- The play frame's drivers and sounds (play.cpp)

// Each side's driver gathers its command for the next step: a human's held controls, the
// computer's decision (every frame of Playing, countdown included). Called by the play frame.
void DriveSides();

// What the frames since the last step have gathered takes effect in the match as a step would
// take it, and nothing waits for the next step. Called before the match is put aside.
void SettlePendingCommands();

// The frame's turn of each human side, where the mouse steers (after the countdown), added to the
// next step's command. Once per frame of Playing.
void SteerByMouse();

// One game step of play or demo playback: the demo's record or the recorder, the step, then its
// sounds and feel, the demo's end or the round's. Called by the play frame when the step is due.
void RunGameStep();

// What an engine does now.
struct EngineState {
    bool Thrust = false, Brake = false;
};

// Places the other vehicle's engine noise where own hears it and replays the engine sounds; with
// both players here (bothHere), each engine unplaced as its own player's. Once per frame after the
// countdown, when the clock has moved on since the last update.
void UpdateEngineSounds(const Vehicle& own, const Vehicle& other, EngineState ownEngine, EngineState otherEngine,
                        bool bothHere);

// The same for the match in play, from the frame's commands.
void UpdatePlayEngineSounds();

// The barrier test on the play arena, as the scene asks it: either vehicle outside.
bool EitherVehicleOutside();

// ---- Rounds (rounds.cpp)

// After a round ended in a step: the feel of the barrier, the demo end marker while recording, and
// the fade out to the round screen.
void EndRound();

// ---- Demos (demo.cpp)

// The largest demo file played: a recorded round writes about 3 KB a second, so this is some forty
// minutes of one round, and it loads in milliseconds into at most five times its size.
constexpr uint64_t MaxDemoFileBytes = 8u << 20;

// Replaces DemoList by the lines of "Demos/<number>.Demo". False, with one line on standard error
// and DemoList emptied, when the file is missing, not a regular file, larger than MaxDemoFileBytes,
// unreadable or too short to play.
bool LoadDemo(int number);
bool LoadDemoFile(const std::string& path);
// The same without the line on standard error: reason says what is wrong. The data checker's door.
bool ReadDemoFile(const std::string& path, std::string& reason);

// Reads the next six lines of DemoList into the two sides' commands (their places and headings)
// and ends the demo when fewer than seven lines remain, or at once when a line is not a number
// (the commands then place nothing). Once per game step of DemoPlayback.
void ReadDemoRecord(StepCommand commands[MatchSides]);

// Opens the recorder on a file, emptying it. False when it cannot be opened.
bool OpenDemoWriter(const std::string& path);

// Writes the six values of one record of the match, each followed by CR LF. Once per game step of
// Playing while recording, with the match as the step's commands leave it before the bounce.
void WriteDemoRecord(const Match& match);

// Writes the end-of-demo line, without a line end. At the end of every round while recording.
void WriteDemoEndMarker();

// A value as the recorder writes it: six significant digits, general notation ("-180", "2e-05").
std::string FormatDemoNumber(float value);

// Reads a demo line as a number; false when it is not a decimal number.
bool ParseDemoNumber(std::string_view line, float& value);

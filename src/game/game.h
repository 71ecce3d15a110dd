// The game record and the game logic: state machine, menus, motion, collisions, rounds and demos.
// Nothing here includes a library header; the platform is reached through shell/platform.h,
// display/window.h and audio/audio.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/demo_lines.h"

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

struct ThrustVector {
    float X = 0, Z = 0;     // the vector, valid right after SetThrustVector
    float Magnitude = 0;    // grows while thrusting
    float Heading = 0;      // degrees; the heading the vector was last built from
};

struct Vehicle {
    float X = 0, Z = 0;     // floor position; the arena centre is (0, 0)
    float Heading = 0;      // degrees, never wrapped; points along (cos, sin) in (X, Z)
    ThrustVector Thrust;
    struct {
        float X = 0, Z = 0; // distance per game step
    } Velocity;
};

constexpr double Pi = 3.14159265358979323846;
constexpr float MaxSpeed = 0.9f;       // speed limit of both vehicles
constexpr float ThrustStep = 2e-05f;   // thrust ramp and friction per game step
constexpr float VehicleDiameter = 3.5f;   // two vehicles touch at half of this
constexpr float BarrierDiameter = 1.5f;   // a vehicle's circle for the barrier test

// How a match stands after a round: going on, won by one side, or drawn (both left the arena as
// often as each other in three rounds).
enum MatchOutcome : int { MatchGoesOn = 0, PlayerWinsMatch, ComputerWinsMatch, MatchDrawn };

// The round that ended last, as the round screen tells it. The match's counts cannot: a round that
// decides the match has already set them back to 0.
struct RoundOutcome {
    int RoundNumber = 0;                    // the round that ended, 1..3; 0 before any has
    bool PlayerScored = false;              // the Computer left the arena
    bool ComputerScored = false;            // the Player left it; both when both left in one step
    int PlayerPoints = 0, ComputerPoints = 0;  // the match's points as that round left them
    int Match = MatchGoesOn;                // a MatchOutcome
};

// What belongs to one match and its round in progress: the one-player match and the two-player
// match each keep their own, so that leaving one for the other never mixes them (SwitchMatch).
struct ModeMatch {
    bool MatchStarted = false;
    float IntroClock = 0;
    int PlayerMatches = 0, ComputerMatches = 0;
    int PlayerPoints = 0, ComputerPoints = 0;
    int RoundNumber = 0;
    Vehicle Player, Computer;
    bool OpponentThrust = false, OpponentBrake = false;
    int RippleRadius[4] = {};
    RoundOutcome LastRound;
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
    int MenuItem = 0;             // main menu 0..4, options 0..4, more options by MoreOptionRows
    float MenuBrightness = 0;     // 0..255: pages and title
    float FadeLevel = 0;          // 0..100: the 3D scene
    float FadeFactor = 0;         // FadeLevel x 0.01

    // Kept for the whole run.
    bool MatchStarted = false;    // "Play" has been chosen at least once
    bool HasPlayed = false;       // Playing has run at least once: no more attract mode
    int32_t IdleStart = 0;        // clock value from which the idle menu is timed
    float IntroClock = 0;         // arena build-up and countdown, 0..301
    float LastBeepClock = -1;     // the IntroClock value that last started the countdown beep (network: last drawn)
    int BarrierWavePhase = 0;     // degrees
    int PulseLevel = 0;           // 99..255 once started
    bool PulseFalling = false;
    float CameraPitch = 0;        // overview camera, set by the start-up loading
    float CameraYaw = 0;
    int PlayerMatches = 0, ComputerMatches = 0;
    uint32_t RandomState = 1;     // the attract mode's generator, never seeded: same demos each run
    WindowMode OpenedMode;        // the window as last opened: put back when re-creating it fails

    // The match and the round in progress.
    int PlayerPoints = 0, ComputerPoints = 0;
    int RoundNumber = 0;          // rounds played in this match
    Vehicle Player, Computer;
    bool OpponentThrust = false, OpponentBrake = false;
    int RippleRadius[4] = {};

    // The last round that ended: set by EndRound, kept until the next one ends.
    RoundOutcome LastRound;

    // Paces of the game step and the engine sound.
    int32_t LastStepTime = 0;
    int32_t LastSoundTime = 0;

    // Two players on one machine: player 2 drives the red vehicle (Computer) instead of the
    // computer's code. The match in the fields above is the two-player one while TwoPlayers is set;
    // the other mode's match waits in OtherMatch.
    bool TwoPlayers = false;
    ModeMatch OtherMatch;

    // Demo playback and recording.
    DemoLines DemoList;       // lines of the demo being played
    int DemoLine = 0;         // next line of DemoList to read
    bool RecordDemo = false;  // nothing in the game turns this on
};
extern GameRecord Game;

// The fields one match keeps in the game record, each visited beside its namesake in another record
// of a match (a ModeMatch, a network step's MatchRecord): visit(game's field, other's field). The one
// list of them for swapping the waiting mode's match in and for saving and restoring a network step.
template <typename Other, typename Visit>
void ForEachMatchField(GameRecord& game, Other& other, Visit visit) {
    visit(game.IntroClock, other.IntroClock);
    visit(game.Player, other.Player);
    visit(game.Computer, other.Computer);
    visit(game.OpponentThrust, other.OpponentThrust);
    visit(game.OpponentBrake, other.OpponentBrake);
    visit(game.PlayerPoints, other.PlayerPoints);
    visit(game.ComputerPoints, other.ComputerPoints);
    visit(game.RoundNumber, other.RoundNumber);
    visit(game.PlayerMatches, other.PlayerMatches);
    visit(game.ComputerMatches, other.ComputerMatches);
    visit(game.RippleRadius, other.RippleRadius);
    visit(game.LastRound, other.LastRound);
}

// Bearing of (dx, dz) in degrees: 0 when either is exactly 0, otherwise atan2(dz, dx).
float Bearing(float dx, float dz);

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

// Start positions, zero motion, the opponent reset and the ripples. Scores and IntroClock stay.
void ResetRound();

// The rippling rings under the vehicles grow by one, back to 0 at 255. Once per game step.
void AdvanceRipples();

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

// ---- Vehicle control and motion (motion.cpp)

// Stores the heading (degrees) and rebuilds X and Z from the Magnitude.
void SetThrustVector(ThrustVector& thrust, float heading);

// One game step of one vehicle: thrust, speed and direction, limit, velocity, move, friction, brake.
void StepVehicle(Vehicle& vehicle, bool thrusting, bool braking, float timeScale = 1.0f);

// The player's thrust and brake: a control bound to them is held (by default the mouse buttons).
bool PlayerThrustButton();
bool PlayerBrakeButton();

// Turns the Player by the frame's command: the mouse's travel and the stick's turn in whole degrees,
// the rest of a degree kept for the next frame. Once per frame where the mouse steers.
void SteerByMouse();

// Turns the Player by 2 degrees per held steering control (by default the arrow keys), and with two
// players the Computer by player 2's. Once per game step of Playing.
void TurnByArrowKeys();

// With two players, what player 2 holds drives the red vehicle through the switches the computer's
// code sets in one-player play: OpponentThrust and OpponentBrake. Once per frame of Playing.
void TakeSecondPlayerButtons();

// Places the computer's engine noise and replays the engine sounds. Once per frame after the
// countdown, when the clock has moved on since the last update.
void UpdateEngineSounds();

// ---- Collisions and the barrier (collision.cpp)

// True when the two centres (difference dx, dz) are more than diameter / 2 apart.
bool VehiclesApart(float dx, float dz, float diameter);

// The offset from the Computer at which a touching Player is put: (dx, dz) stretched in steps of
// 0.001 to at least diameter / 2.
void PushApart(float dx, float dz, float diameter, float& ox, float& oz);

// True when either vehicle, a circle of the diameter, reaches the barrier of an arena gridSize
// across. A position of (0, 0) stands for no vehicle. Also used by the scene.
bool VehicleOutside(float ax, float az, float bx, float bz, float diameter, float gridSize);

// The barrier test of the game step: either vehicle outside the arena of Settings.GridSize.
bool EitherVehicleOutside();

// Touching vehicles bounce: "Bounce.wav", the Player pushed out, velocities exchanged. Once per
// game step.
void CollideVehicles();

// The motion of a bounce without its sound and feel: true when the vehicles touched. Called by
// CollideVehicles and by the network step, which plays the sound once the step is confirmed.
bool BounceVehicles();

// ---- Rounds (rounds.cpp)

// Scores the round that has just ended at the barrier, decides the match, notes both in LastRound,
// writes the demo end marker while recording, and fades out to the round screen.
void EndRound();

// The scoring of EndRound alone: points, the match's decision and LastRound, no feel, no demo, no
// change of screen. Called by EndRound and by the network step.
void ScoreRound();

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

// Reads the next six lines of DemoList into the vehicles and ends the demo when fewer than seven
// lines remain, or at once when a line is not a number. Once per game step of DemoPlayback.
void ReadDemoRecord();

// Opens the recorder on a file, emptying it. False when it cannot be opened.
bool OpenDemoWriter(const std::string& path);

// Writes the six values of one record, each followed by CR LF. Once per game step of Playing while
// recording.
void WriteDemoRecord();

// Writes the end-of-demo line, without a line end. At the end of every round while recording.
void WriteDemoEndMarker();

// A value as the recorder writes it: six significant digits, general notation ("-180", "2e-05").
std::string FormatDemoNumber(float value);

// Reads a demo line as a number; false when it is not a decimal number.
bool ParseDemoNumber(std::string_view line, float& value);

// The input layer: the keyboard, the mouse and every pad feed, through the binding table, one small
// command per human player and frame, which the rules, the menus and the round screen read. A
// command belongs to the screen where it was given: a press made on one screen is no press on the
// next, and only what is held (thrust, brake, the steering keys, the stick) acts there, by what it
// means there. Nothing here includes a library header; the platform reports its devices' events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/bindings.h"

// What a player does on the pages and screens between rounds. Not rebound: the arrow keys, Enter
// and Escape, Delete or Backspace to remove; on a pad the d-pad and the stick, A or Start to
// choose, B or Back to go back (in play Start or Back, as B brakes there), X to remove. Any is
// every press of a key, mouse button or pad control: never a key's repeat nor a release.
enum MenuAction : int {
    MenuUp = 0, MenuDown, MenuLeft, MenuRight, MenuChoose, MenuBack, MenuRemove, MenuAny, MenuActionCount
};

// Player 1, and player 2 when two play on one machine (SecondPlayerHere()). In one-player play every
// device is player 1's. With two players player 1 keeps the keyboard and the mouse through
// [Controls], player 2 the keys of [Controls2] and a pad: a pad plugged in goes to a player who
// holds none, player 2 first, and every further pad is player 1's. A pad keeps its player when it
// is pulled out and plugged in again, known by the identity the platform reports (PadAttached).
// The pages and the round screen are everybody's: their actions are player 1's command whichever
// device gave them.
constexpr int HumanPlayers = 2;

// One player's command for one frame.
struct PlayerCommand {
    int Turn = 0;                         // whole degrees, mouse and stick; their fractions carry on
    bool SteerLeft = false, SteerRight = false;  // held: 2 degrees each game step
    bool Thrust = false, Brake = false;          // held
    bool Menu[MenuActionCount] = {};      // given on this screen and not yet taken
};

// A pad's axes as the platform reports them: sticks -32768..32767, triggers 0..32767.
enum PadAxis : int { PadLeftX = 0, PadLeftY, PadTriggerLeft, PadTriggerRight, PadAxisCount };

// A trigger or a stick direction counts as pressed past the press point and as let go again only
// below the release point, so that a value resting near the line cannot chatter.
constexpr int TriggerPressPoint = 16384;  // about half-way
constexpr int TriggerReleasePoint = 12288;
constexpr int StickPressPoint = 16384;    // the stick's directions on the pages
constexpr int StickReleasePoint = 12288;

// A direction held on a page repeats as the keyboard's auto-repeat does: the first repeat after
// this long, then one every RepeatPeriod.
constexpr int64_t RepeatDelayMicroseconds = 400000;
constexpr int64_t RepeatPeriodMicroseconds = 100000;

// The left stick's four directions, which only the pages read, after the bindable controls.
enum StickDirection : int { StickLeft = PadControlCount, StickRight, StickUp, StickDown, PadInputCount };

// One pad as the layer knows it: what it holds and where its sticks and triggers stand.
struct PadInput {
    int Id = -1;                          // the platform's number for it, new at every plugging in
    std::string Identity;                 // what the platform knows it by again; empty: nothing
    int Owner = 0;                        // the player it feeds when two play
    bool Held[PadInputCount] = {};        // PadControl, then StickDirection
    int PressScreen[PadInputCount] = {};  // the screen each held control was pressed on
    int64_t RepeatDue[PadInputCount] = {};  // microseconds; 0: it does not repeat
    int Axis[PadAxisCount] = {};
};

// The layer's state for one player between frames.
struct PlayerInput {
    PlayerCommand Command;        // this frame's
    // What the last frame left of the turn below a whole degree: mouse travel in pixels times the
    // sensitivity (ten to a degree), and stick degrees. It carries on only when that frame steered
    // (TurnTaken): travel given where the mouse does not steer is dropped, as before.
    double MouseCarry = 0, StickCarry = 0;
    bool TurnTaken = false;
    double StickAccrued = 0;      // degrees the sticks have turned since the last frame
    int64_t StickTime = -1;       // when StickAccrued was last brought up to date
    // Menu actions given by pads and Any by every device, kept as KeyTable keeps the keys: from the
    // press until taken, or until let go once a frame has seen it; dropped with their screen.
    bool Given[MenuActionCount] = {};
    bool Unseen[MenuActionCount] = {};
    bool UpPending[MenuActionCount] = {};
    int GivenScreen[MenuActionCount] = {};
};

// A pad that has been plugged in, by its identity, and the player it went to: a pad plugged in
// again goes back to that player.
struct KnownPad {
    std::string Identity;
    int Owner = 0;
};

// The whole layer: players, pads and the page's capture of a binding.
struct CommandState {
    PlayerInput Players[HumanPlayers];
    std::vector<PadInput> Pads;
    std::vector<KnownPad> KnownPads;
    int Screen = -1;              // the screen the layer last saw (ScreenOf), and since when
    int32_t ScreenSince = 0;      // (MillisecondClock): the round screen's wait between humans
    bool PressesAside = false;    // a question of the window's is up: see SetPressesAside
    bool Capturing = false;       // the page waits for a control to bind
    bool Captured = false;
    Binding CapturedBinding;
};

// The player whose command a pad feeds: the index is the pad's place among those attached. Player
// 1 (0) for every pad in one-player play; with two, the player the pad went to when plugged in.
int PadOwner(size_t padIndex);

// The player whose command the pad with the platform's number id feeds: player 1 (0) for every pad
// in one-player play; with two, -1 for a pad the layer does not know.
int PadOwnerOf(int id);

// The screen a state belongs to: play with its fades, a demo with its fades, or the state itself.
int ScreenOf(int gameState);

// Builds this frame's command for each player from the devices through the binding table. Called
// by UpdateGame first.
void BuildCommands();

// How many of the attached pads feed the player's command now. Read by the countdown's lines.
int PadsHeldBy(int player);

// This frame's command. Read by the rules and the pages.
const PlayerCommand& CommandOf(int player = 0);

// True when the action was given on this screen and not yet taken; it stays (Enter held).
bool MenuActionGiven(MenuAction action, int player = 0);

// The same, and takes it: the key's entry is cleared and the pad's press used, so one press acts
// once and only a repeat gives it again. Called by the pages and by play for Back.
bool TakeMenuAction(MenuAction action, int player = 0);

// This frame's turn in whole degrees; taking it keeps its fractions for the next frame. Called by
// the play frame where the mouse steers.
int TakeTurn(int player = 0);

// True while a control bound to the action in the player's table ([Controls], or [Controls2] for
// player 2 while two play) is held: the keyboard's keys and the mouse's buttons as the window
// messages and the platform report them, and the player's pads'. Read by the rules (thrust, brake,
// the steering keys); the same as this frame's command, as devices change only between frames.
bool ActionHeld(PlayAction action, int player = 0);

// ---- The devices' side: the window procedure and the platform's pads report here.

// What a device did, for the press rule.
enum class PressKind : int {
    Key,            // a key went down
    KeyRepeat,      // the keyboard's repeat of a key held down: no press
    MouseButton,    // the left or the right button went down
    MouseRelease,   // the left or the right button went up: no press
    PadControl,     // a pad's button, trigger or stick direction was pressed
};

// The press rule: a press that began on the round screen lets play go on (between two humans, a
// network match too, only once the screen has shown for RoundScreenWaitMs), one in a demo ends it
// (a key or a pad control also empties the demo so the next is loaded afresh); every press gives
// Any. A repeat or a release is none of these. Called by the window procedure and by the pads.
void GivePress(PressKind kind);

// How long the round screen stays between two humans before a press lets play go on, so that a
// press meant for the round that ended does not skip the result: 64 ticks of the clock.
constexpr int32_t RoundScreenWaitMs = 1000;

// True when a press now would let the round screen go on (see GivePress). For the network match,
// whose round screen reads the press itself.
bool RoundScreenTakesPress();

// A key or mouse button went down (not the keyboard's repeat): the page's capture takes it.
void NoteBindingPress(const Binding& binding);

// A pad plugged in, pulled out (letting go of everything it held), a button or trigger of it, an
// axis of it. id is the platform's own number for the pad while it is plugged in; identity what
// the platform knows it by again when it comes back (the kind of pad, its serial when it has one,
// and a count among pads alike), empty for a pad that cannot be known again.
void PadAttached(int id, const std::string& identity = std::string());
void PadDetached(int id);
void PadButtonChanged(int id, PadControl control, bool down);
void PadAxisMoved(int id, PadAxis axis, int value);

// True while at least one pad is attached.
bool AnyPadAttached();

// How many pads are attached.
int PadsAttached();

// While a question of the window's is up (aside), the pads' controls are followed, so that none
// sticks, but press nothing on the game's screens: a control pressed meanwhile counts as pressed
// on no screen, gives no action, no press rule and no repeat, and is let go without giving any.
// Called by the question page around its own loop.
void SetPressesAside(bool aside);

// ---- The "More options" page's capture of a new binding.

// From now on the next key, mouse button or pad button or trigger pressed is kept.
void StartBindingCapture();

// The control pressed since StartBindingCapture, once; false while none has been. The keyboard's
// Escape comes as any key does: the page decides that it cancels.
bool TakeCapturedBinding(Binding& binding);

// Stops waiting for a control.
void StopBindingCapture();

#include "shell/commands.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "shell/input.h"
#include "shell/net_play.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

// Screens that are more than one state: play and a demo with their fades.
constexpr int PlayScreen = 1000;
constexpr int DemoScreen = 1001;

// The keyboard's keys for each menu action (Any has none), 0 for no second key.
constexpr int MenuKeys[MenuActionCount][2] = {{VK_UP, 0},     {VK_DOWN, 0},   {VK_LEFT, 0},   {VK_RIGHT, 0},
                                              {VK_RETURN, 0}, {VK_ESCAPE, 0}, {VK_DELETE, VK_BACK}, {0, 0}};

CommandState& Layer() { return Input.Commands; }

// What a pad's control gives on a screen, or -1. In play B brakes, so only Start and Back go back.
int PadMenuAction(int control, int screen) {
    const bool play = screen == PlayScreen;
    switch (control) {
    case PadDpadUp: case StickUp: return MenuUp;
    case PadDpadDown: case StickDown: return MenuDown;
    case PadDpadLeft: case StickLeft: return MenuLeft;
    case PadDpadRight: case StickRight: return MenuRight;
    case PadA: return play ? -1 : MenuChoose;
    case PadStart: return play ? MenuBack : MenuChoose;
    case PadB: return play ? -1 : MenuBack;
    case PadX: return play ? -1 : MenuRemove;
    case PadBack: return MenuBack;
    default: return -1;
    }
}

bool IsDirection(int action) { return action >= MenuUp && action <= MenuRight; }

void Give(PlayerInput& player, int action, int screen) {
    player.Given[action] = true;
    player.Unseen[action] = true;
    player.UpPending[action] = false;
    player.GivenScreen[action] = screen;
}

// A pad's action lets go when no pad holds a control that gives it here; a press no frame has seen
// yet is kept for one frame.
void Release(PlayerInput& player, int action, int screen) {
    for (const PadInput& pad : Layer().Pads)
        for (int control = 0; control < PadInputCount; ++control)
            if (pad.Held[control] && pad.PressScreen[control] == screen && PadMenuAction(control, screen) == action)
                return;
    if (player.Unseen[action]) player.UpPending[action] = true;
    else player.Given[action] = false;
}

// Deflection of a stick axis beyond the dead zone, -1..1.
double Deflection(int value, const ControlSettings& controls) {
    const double deadZone = 32767.0 * controls.DeadZone / 100.0;
    const double magnitude = std::abs(static_cast<double>(value));
    if (magnitude <= deadZone) return 0;
    const double share = std::min(1.0, (magnitude - deadZone) / (32767.0 - deadZone));
    return value < 0 ? -share : share;
}

// The player's table: player 2's only while two play.
const ControlSettings& ControlsOf(int player) { return player == 1 ? Settings.Controls2 : Settings.Controls; }

// Degrees a second the player's sticks turn now: all their pads together, as two mice would, up to
// the full rate.
double StickRate(int player) {
    double deflection = 0;
    const std::vector<PadInput>& pads = Layer().Pads;
    for (size_t i = 0; i < pads.size(); ++i)
        if (PadOwner(i) == player) deflection += Deflection(pads[i].Axis[PadLeftX], ControlsOf(player));
    deflection = std::max(-1.0, std::min(1.0, deflection));
    return deflection * ControlsOf(player).PadRate;
}

// Brings the sticks' turn up to now at the rate they have had since the last time. Runs before any
// stick changes, so every stretch of time turns at the rate it had.
void AdvanceStick(int index) {
    PlayerInput& player = Layer().Players[index];
    const int64_t now = InputMicroseconds();
    if (player.StickTime >= 0 && now > player.StickTime)
        player.StickAccrued += StickRate(index) * static_cast<double>(now - player.StickTime) / 1e6;
    player.StickTime = now;
}

void AdvanceSticks() {
    for (int player = 0; player < HumanPlayers; ++player) AdvanceStick(player);
}

PadInput* FindPad(int id) {
    for (PadInput& pad : Layer().Pads)
        if (pad.Id == id) return &pad;
    return nullptr;
}

// Notes when the screen changed, so that the round screen's wait counts from its first moment: run
// by every frame's commands and by every press before it is judged.
void NoteScreen() {
    CommandState& layer = Layer();
    const int screen = ScreenOf(Game.GameState);
    if (screen == layer.Screen) return;
    layer.Screen = screen;
    layer.ScreenSince = MillisecondClock();
}

// Whether a player holds a pad now, whatever the mode.
bool HoldsPad(int player) {
    for (const PadInput& pad : Layer().Pads)
        if (pad.Owner == player) return true;
    return false;
}

// The player a pad plugged in goes to: the one it went to before when it is known again and that
// player holds no pad now; otherwise player 2 when they hold none, then player 1.
int OwnerForNewPad(const std::string& identity) {
    if (!identity.empty())
        for (const KnownPad& known : Layer().KnownPads)
            if (known.Identity == identity && !HoldsPad(known.Owner)) return known.Owner;
    return HoldsPad(1) ? 0 : 1;
}

// What a press made while a question was up belongs to: no screen of the game's.
constexpr int NoScreen = -1;

void SetControl(PadInput& pad, int control, bool held) {
    if (control < 0 || control >= PadInputCount || pad.Held[control] == held) return;
    PlayerInput& player = Layer().Players[0];
    const int screen = ScreenOf(Game.GameState);
    const int action = PadMenuAction(control, screen);
    pad.Held[control] = held;
    pad.RepeatDue[control] = 0;
    if (!held) {
        if (action >= 0 && pad.PressScreen[control] != NoScreen) Release(player, action, screen);
        return;
    }
    if (Layer().PressesAside) {
        pad.PressScreen[control] = NoScreen;
        return;
    }
    pad.PressScreen[control] = screen;
    if (action >= 0) Give(player, action, screen);
    if (IsDirection(action) && screen != PlayScreen)
        pad.RepeatDue[control] = InputMicroseconds() + RepeatDelayMicroseconds;
    if (control < PadControlCount) NoteBindingPress({BindingDevice::Pad, control});
    GivePress(PressKind::PadControl);
}

// Past the press point it goes down; it comes up only below the release point.
bool PastPoint(int value, bool held, int pressPoint, int releasePoint) {
    return held ? value >= releasePoint : value > pressPoint;
}

// The stick's directions for the pages: the axis pushed further decides, so a diagonal moves one
// way only.
void UpdateStickDirections(PadInput& pad) {
    const int x = pad.Axis[PadLeftX], y = pad.Axis[PadLeftY];
    const bool across = std::abs(x) >= std::abs(y);
    auto direction = [&](int control, int value, bool dominant) {
        SetControl(pad, control, dominant && PastPoint(value, pad.Held[control], StickPressPoint, StickReleasePoint));
    };
    direction(StickLeft, -x, across);
    direction(StickRight, x, across);
    direction(StickUp, -y, !across);
    direction(StickDown, y, !across);
}

// A held direction pressed on this page repeats; a late frame repeats once, not in a burst.
void RepeatDirections(PadInput& pad, PlayerInput& player, int screen, int64_t now) {
    for (int control = 0; control < PadInputCount; ++control) {
        int64_t& due = pad.RepeatDue[control];
        if (due == 0) continue;
        if (!pad.Held[control] || pad.PressScreen[control] != screen) {
            due = 0;
            continue;
        }
        if (now < due) continue;
        Give(player, PadMenuAction(control, screen), screen);
        due += RepeatPeriodMicroseconds;
        if (due <= now) due = now + RepeatPeriodMicroseconds;
    }
}

bool MouseButtonDown(int code) {
    switch (code) {
    case VK_LBUTTON: return Input.LeftButtonDown;
    case VK_RBUTTON: return Input.RightButtonDown;
    case VK_MBUTTON: return Input.MiddleButtonDown;
    default: return false;
    }
}

bool BindingHeld(const Binding& binding, int player) {
    switch (binding.Device) {
    case BindingDevice::Key:
        // The keyboard is player 1's first: a key both tables have (player 1 rebound to W, say)
        // moves player 1's vehicle only.
        if (player == 1 && ActionBoundTo(Settings.Controls, binding) != PlayActionCount) return false;
        return binding.Code > 0 && binding.Code < 256 && (AsyncKeyDown(binding.Code) || Input.KeyTable[binding.Code]);
    case BindingDevice::Mouse:
        return AsyncKeyDown(binding.Code) || MouseButtonDown(binding.Code);
    case BindingDevice::Pad: {
        if (binding.Code < 0 || binding.Code >= PadControlCount) return false;
        const std::vector<PadInput>& pads = Layer().Pads;
        for (size_t i = 0; i < pads.size(); ++i)
            if (PadOwner(i) == player && pads[i].Held[binding.Code]) return true;
        return false;
    }
    default:
        return false;
    }
}

// Whole degrees of a turn, truncated toward zero; the rest is left in value.
int TakeWhole(double& value, double unit) {
    const int whole = static_cast<int>(std::trunc(value / unit));
    value -= whole * unit;
    return whole;
}

}  // namespace

int ScreenOf(int gameState) {
    switch (gameState) {
    case Playing:
    case EnteringPlay:
    case LeavingPlay:
        return PlayScreen;
    case DemoPlayback:
    case EnteringDemo:
    case LeavingDemo:
        return DemoScreen;
    default:
        return gameState;
    }
}

namespace {

// The turn, the steering keys, thrust and brake of one player's command, from the mouse travel kept
// in MouseCarry (player 1's) and the sticks' turn accrued.
void BuildPlayCommand(int index) {
    PlayerInput& player = Layer().Players[index];
    PlayerCommand& command = player.Command;
    double mouse = index == 0 ? player.MouseCarry : 0;
    double stick = (player.TurnTaken ? player.StickCarry : 0) + player.StickAccrued;
    player.StickAccrued = 0;
    command.Turn = TakeWhole(mouse, MousePixelsPerDegree) + TakeWhole(stick, 1);
    player.MouseCarry = mouse;
    player.StickCarry = stick;
    player.TurnTaken = false;

    command.SteerLeft = ActionHeld(SteerLeftAction, index);
    command.SteerRight = ActionHeld(SteerRightAction, index);
    command.Thrust = ActionHeld(ThrustAction, index);
    command.Brake = ActionHeld(BrakeAction, index);
}

}  // namespace

int PadOwner(size_t padIndex) {
    const std::vector<PadInput>& pads = Layer().Pads;
    if (!SecondPlayerHere() || padIndex >= pads.size()) return 0;
    return pads[padIndex].Owner;
}

int PadsHeldBy(int player) {
    int held = 0;
    for (size_t i = 0; i < Layer().Pads.size(); ++i)
        if (PadOwner(i) == player) ++held;
    return held;
}

int PadOwnerOf(int id) {
    if (!SecondPlayerHere()) return 0;
    const std::vector<PadInput>& pads = Layer().Pads;
    for (size_t i = 0; i < pads.size(); ++i)
        if (pads[i].Id == id) return PadOwner(i);
    return -1;
}

void BuildCommands() {
    CommandState& layer = Layer();
    NoteScreen();
    const int screen = ScreenOf(Game.GameState);
    const int64_t now = InputMicroseconds();
    PlayerInput& player = layer.Players[0];
    for (PadInput& pad : layer.Pads) RepeatDirections(pad, player, screen, now);

    PlayerCommand& command = player.Command;
    command = PlayerCommand();
    Layer().Players[1].Command = PlayerCommand();
    // Taken as it was let go once a frame has seen it, or dropped with the screen it was given on.
    for (int action = 0; action < MenuActionCount; ++action) {
        if (player.UpPending[action] && !player.Unseen[action]) player.Given[action] = player.UpPending[action] = false;
        if (player.Given[action] && player.GivenScreen[action] != screen) player.Given[action] = player.UpPending[action] = false;
        const int* keys = MenuKeys[action];
        command.Menu[action] = player.Given[action] || (keys[0] && Input.KeyTable[keys[0]]) ||
                               (keys[1] && Input.KeyTable[keys[1]]);
        player.Unseen[action] = false;
    }
    // Any is a moment, not a state.
    player.Given[MenuAny] = false;

    // The mouse is player 1's alone.
    const ControlSettings& controls = Settings.Controls;
    const double pixels = (ReadCursorX() - 160) * static_cast<double>(controls.MouseSensitivity) *
                          (controls.InvertMouse ? -1.0 : 1.0);
    double mouse = (player.TurnTaken ? player.MouseCarry : 0) + pixels;
    player.MouseCarry = mouse;
    AdvanceSticks();
    for (int index = 0; index < HumanPlayers; ++index) BuildPlayCommand(index);
}

const PlayerCommand& CommandOf(int player) { return Layer().Players[player].Command; }

bool MenuActionGiven(MenuAction action, int player) { return Layer().Players[player].Command.Menu[action]; }

bool TakeMenuAction(MenuAction action, int player) {
    PlayerInput& input = Layer().Players[player];
    if (!input.Command.Menu[action]) return false;
    input.Command.Menu[action] = false;
    input.Given[action] = input.UpPending[action] = false;
    for (int key : MenuKeys[action])
        if (key) Input.KeyTable[key] = 0;
    return true;
}

int TakeTurn(int player) {
    PlayerInput& input = Layer().Players[player];
    input.TurnTaken = true;
    return input.Command.Turn;
}

bool ActionHeld(PlayAction action, int player) {
    if (player != 0 && !SecondPlayerHere()) return false;
    for (const Binding& binding : ControlsOf(player).Bound[action])
        if (BindingHeld(binding, player)) return true;
    return false;
}

bool RoundScreenTakesPress() {
    if (Game.GameState != RoundScreen) return false;
    NoteScreen();
    // One player against the computer goes on at once, as designed; two humans wait a second.
    if (Game.Match.Rules != FairRules) return true;
    return MillisecondClock() - Layer().ScreenSince >= RoundScreenWaitMs;
}

void GivePress(PressKind kind) {
    if (kind == PressKind::KeyRepeat || kind == PressKind::MouseRelease) return;
    NoteScreen();
    // A press on the round screen before it takes one is no press there at all: not even Any,
    // which a network match reads as the press.
    if (Game.GameState == RoundScreen && !RoundScreenTakesPress()) return;
    Give(Layer().Players[0], MenuAny, ScreenOf(Game.GameState));
    // A network match's round screen waits for both players: the match reads the press.
    if (Game.GameState == RoundScreen && !NetworkPlayActive()) StartNextRound();
    if (Game.GameState == DemoPlayback) {
        Game.GameState = LeavingDemo;
        if (kind != PressKind::MouseButton) Game.DemoList.clear();
    }
}

void NoteBindingPress(const Binding& binding) {
    CommandState& layer = Layer();
    if (!layer.Capturing || layer.Captured) return;
    layer.Captured = true;
    layer.CapturedBinding = binding;
}

void PadAttached(int id, const std::string& identity) {
    if (FindPad(id)) return;
    AdvanceSticks();
    PadInput pad;
    pad.Id = id;
    pad.Identity = identity;
    pad.Owner = OwnerForNewPad(identity);
    Layer().Pads.push_back(pad);
    if (identity.empty()) return;
    for (KnownPad& known : Layer().KnownPads)
        if (known.Identity == identity) {
            known.Owner = pad.Owner;
            return;
        }
    Layer().KnownPads.push_back({identity, pad.Owner});
}

// A pad pulled out lets go of everything it held: no vehicle keeps thrusting or turning.
void PadDetached(int id) {
    PadInput* pad = FindPad(id);
    if (!pad) return;
    AdvanceSticks();
    for (int control = 0; control < PadInputCount; ++control) SetControl(*pad, control, false);
    std::vector<PadInput>& pads = Layer().Pads;
    pads.erase(pads.begin() + (pad - pads.data()));
}

void PadButtonChanged(int id, PadControl control, bool down) {
    // The triggers are axes: their presses come from PadAxisMoved.
    if (control == PadLeftTrigger || control == PadRightTrigger) return;
    if (PadInput* pad = FindPad(id)) SetControl(*pad, control, down);
}

void PadAxisMoved(int id, PadAxis axis, int value) {
    PadInput* pad = FindPad(id);
    if (!pad || axis < 0 || axis >= PadAxisCount) return;
    if (axis == PadLeftX) AdvanceSticks();
    pad->Axis[axis] = value;
    switch (axis) {
    case PadTriggerLeft:
        SetControl(*pad, PadLeftTrigger, PastPoint(value, pad->Held[PadLeftTrigger], TriggerPressPoint, TriggerReleasePoint));
        break;
    case PadTriggerRight:
        SetControl(*pad, PadRightTrigger,
                   PastPoint(value, pad->Held[PadRightTrigger], TriggerPressPoint, TriggerReleasePoint));
        break;
    default:
        UpdateStickDirections(*pad);
        break;
    }
}

bool AnyPadAttached() { return !Layer().Pads.empty(); }

int PadsAttached() { return static_cast<int>(Layer().Pads.size()); }

void SetPressesAside(bool aside) { Layer().PressesAside = aside; }

void StartBindingCapture() {
    CommandState& layer = Layer();
    layer.Capturing = true;
    layer.Captured = false;
}

bool TakeCapturedBinding(Binding& binding) {
    CommandState& layer = Layer();
    if (!layer.Capturing || !layer.Captured) return false;
    binding = layer.CapturedBinding;
    layer.Capturing = layer.Captured = false;
    return true;
}

void StopBindingCapture() {
    CommandState& layer = Layer();
    layer.Capturing = layer.Captured = false;
}

// The binding table: which keys, mouse buttons and pad controls steer, thrust and brake, how far the
// mouse and the stick turn, and its text form in the settings file's [Controls] section. Nothing here
// includes a library header: key names come from the platform (KeyName, KeyFromName).
#pragma once

#include <string>
#include <vector>

struct ProfileEntry;  // settings.h

// What a player does in play through the table. The menus' actions are not rebound (commands.h).
enum PlayAction : int { SteerLeftAction = 0, SteerRightAction, ThrustAction, BrakeAction, PlayActionCount };

// The settings keys of the actions, in PlayAction order: "LEFT", "RIGHT", "THRUST", "BRAKE".
extern const char* const PlayActionKeys[PlayActionCount];

// A game controller's buttons and triggers, each bindable; the left stick steers by its rate and is
// no binding. Named "Pad A" ... "Pad RightTrigger" (PadControlNames).
enum PadControl : int {
    PadA = 0,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStick,
    PadRightStick,
    PadLeftShoulder,
    PadRightShoulder,
    PadDpadUp,
    PadDpadDown,
    PadDpadLeft,
    PadDpadRight,
    PadMisc1,
    PadPaddle1,
    PadPaddle2,
    PadPaddle3,
    PadPaddle4,
    PadTouchpad,
    PadLeftTrigger,
    PadRightTrigger,
    PadControlCount
};

enum class BindingDevice : int { None = 0, Key, Mouse, Pad };

// One control of one device. Key: a virtual-key code 1..254 (platform.h); Mouse: VK_LBUTTON,
// VK_RBUTTON or VK_MBUTTON; Pad: a PadControl, of whichever pad presses it.
struct Binding {
    BindingDevice Device = BindingDevice::None;
    int Code = 0;
};
bool operator==(const Binding& a, const Binding& b);
bool operator!=(const Binding& a, const Binding& b);

// The limits of the numbers in [Controls]; a value outside them, or none, takes the default.
constexpr float MinMouseSensitivity = 0.25f, MaxMouseSensitivity = 4.0f;
constexpr int MinPadRate = 90, MaxPadRate = 360;  // degrees a second at full deflection
constexpr int MinDeadZone = 0, MaxDeadZone = 50;  // percent of the stick's travel

// At sensitivity 1 the mouse turns a tenth of a degree a pixel.
constexpr double MousePixelsPerDegree = 10;

// The binding table and the steering numbers: [Controls] in the settings file.
struct ControlSettings {
    std::vector<Binding> Bound[PlayActionCount];  // LEFT, RIGHT, THRUST, BRAKE
    float MouseSensitivity = 1.0f;  // MOUSE: 1 turns a tenth of a degree a pixel
    bool InvertMouse = false;       // INVERT: the mouse turns the other way
    int PadRate = 180;              // PADRATE: degrees a second at the stick's full deflection
    int DeadZone = 21;              // DEADZONE: percent of the stick's travel that turns nothing

    ControlSettings();  // the defaults, with DefaultBindings
};

// Player 2's defaults ([Controls2]), which do not clash with player 1's: the pad's as player 1's,
// and on the keyboard LEFT: A, RIGHT: D, THRUST: W, BRAKE: S.
ControlSettings SecondPlayerControls();

// The bindings an action has by default: the design's keys and buttons, and the pad's. LEFT: Left,
// Pad DpadLeft; RIGHT: Right, Pad DpadRight; THRUST: Mouse Left, Pad A, Pad RightTrigger; BRAKE: Mouse
// Right, Pad B, Pad LeftTrigger.
std::vector<Binding> DefaultBindings(PlayAction action);

// The binding's name as the settings file and the page show it: a key as the platform names it
// ("W", "Left", "Return"; the comma key "Comma", as "," would split a list), "Mouse Left", "Mouse Right", "Mouse Middle", "Pad A" ... Empty when the
// binding has no name (a key code no key has).
std::string BindingName(const Binding& binding);

// The binding a name stands for, case-blind and without the blanks around it. False for a name that
// stands for nothing the game can bind.
bool ParseBinding(const std::string& name, Binding& binding);

// A list as [Controls] writes it: the names joined by ", ".
std::string BindingListText(const std::vector<Binding>& bindings);

// The bindings of a comma-separated list, each once, in the list's order; names that stand for
// nothing, and the pad's Start and Back (which go back in play), are left out. False, with bindings
// untouched, when none is left.
bool ParseBindingList(const std::string& text, std::vector<Binding>& bindings);

// The action a binding is bound to, or PlayActionCount when none; except is not looked at (the page
// asks this before moving a binding to except).
int ActionBoundTo(const ControlSettings& controls, const Binding& binding, int except = PlayActionCount);

// Reads [Controls] from a settings file's text: every key missing or unreadable, or a number outside
// its limits, takes its default. Called by ReadSettings with the text it read.
void ReadControlSettings(const std::string& profileText, ControlSettings& controls);

// The same for player 2's section [Controls2], with SecondPlayerControls as the defaults.
void ReadSecondPlayerControls(const std::string& profileText, ControlSettings& controls);

// The [Controls] keys to write, in order LEFT, RIGHT, THRUST, BRAKE, MOUSE, INVERT, PADRATE, DEADZONE.
// For the "More options" page, which writes them through the settings writer.
std::vector<ProfileEntry> ControlSettingEntries(const ControlSettings& controls);

// The same keys of player 2's section, [Controls2].
std::vector<ProfileEntry> SecondPlayerControlEntries(const ControlSettings& controls);

// ---- Changing the table: the "More options" page.

// An action keeps at most this many bindings of the keyboard and mouse, and as many of the pad.
constexpr int MaxBindingsPerDevice = 2;

// What became of a binding given to an action.
enum class BindResult : int {
    Bound = 0,       // it is now the action's first of its kind; the oldest beyond the limit went
    AlreadyThere,    // the action had it already: nothing changed
    TakenElsewhere,  // another action has it (named by other): refused, nothing changed
    OtherPlayers,    // a key or mouse button the other player has (their action in other): refused
    NotBindable,     // no binding (a key code no key has)
    GoesBack,        // the pad's Start or Back, which go back in play: refused
};

// True for the pad's Start and Back: they leave play whatever is bound, so they never drive.
bool GoesBackInPlay(const Binding& binding);

// Gives the binding to the action, first of its kind (keyboard and mouse, or pad); with more than
// MaxBindingsPerDevice of that kind the oldest goes. A binding of another action is refused rather
// than taken from it, so that no action is ever left without its controls; other names it. A key
// or mouse button the other player's table (otherPlayer, when given) has is refused alike: the
// keyboard and the mouse are shared, each player's pads their own.
BindResult BindControl(ControlSettings& controls, PlayAction action, const Binding& binding, int& other,
                       const ControlSettings* otherPlayer = nullptr);

// What became of a binding taken from an action.
enum class UnbindResult : int {
    Removed = 0,  // the action no longer has it
    NotThere,     // the action does not have it: nothing changed
    LastOne,      // it is the action's only binding, which it keeps: nothing changed
};

// Takes the binding from the action while the action keeps at least one other.
UnbindResult UnbindControl(ControlSettings& controls, PlayAction action, const Binding& binding);

// The action's name on the page: "Steer left", "Steer right", "Thrust", "Brake".
extern const char* const PlayActionNames[PlayActionCount];

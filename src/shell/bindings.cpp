/*
 * Turns bindings, pairs of a device and a code, into profile text and back, supplies each player's
 * defaults, and applies the rules for changing a binding. Reading goes from ReadControlSection
 * through ParseBindingList to ParseBinding; writing goes from SectionEntries through
 * BindingListText to BindingName, so each name written has to be one the parser accepts.
 * BindControl and UnbindControl edit the caller's ControlSettings in place and report the outcome
 * as a result code. Apart from constant tables nothing is kept here between calls.
 */
#include "shell/bindings.h"

#include <cstdio>

#include "shell/platform.h"
#include "shell/settings.h"

// Indexed by PlayAction and used for both reading and writing, so the order must follow the enum.
// A changed string would leave values already saved under the old key unread.
const char* const PlayActionKeys[PlayActionCount] = {"LEFT", "RIGHT", "THRUST", "BRAKE"};

namespace {

constexpr const char* ControlsSection = "Controls";
constexpr const char* SecondControlsSection = "Controls2";

// The names after "Pad ", in PadControl order.
constexpr const char* PadControlNames[PadControlCount] = {
    "A",          "B",           "X",       "Y",         "Back",         "Guide",       "Start",
    "LeftStick",  "RightStick",  "LeftShoulder",         "RightShoulder", "DpadUp",     "DpadDown",
    "DpadLeft",   "DpadRight",   "Misc1",   "Paddle1",   "Paddle2",      "Paddle3",     "Paddle4",
    "Touchpad",   "LeftTrigger", "RightTrigger",
};

// One table serves BindingName and ParseBinding, so a button added here can be both written and
// read back.
struct MouseName {
    int Code;
    const char* Name;
};
constexpr MouseName MouseNames[] = {{VK_LBUTTON, "Left"}, {VK_RBUTTON, "Right"}, {VK_MBUTTON, "Middle"}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips blanks and tabs from both ends only; text made of nothing else comes back empty, which
// ParseBinding refuses.
std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The rest of name after a word and a blank ("Pad A" after "Pad"), or false.
bool AfterWord(const std::string& name, const char* word, std::string& rest) {
    const std::string prefix = std::string(word) + " ";
    // The name must be longer than the prefix: "Pad" alone has 3 characters against 4 for "Pad ",
    // so it fails here and is tried as a key name instead.
    if (name.size() <= prefix.size() || !SameName(name.substr(0, prefix.size()), prefix)) return false;
    rest = Trim(name.substr(prefix.size()));
    return true;
}

// The comma key's name, "," for the platform, would split a list: the lists call it this.
constexpr const char* CommaName = "Comma";

std::string FormatSensitivity(float value) {
    char text[32];
    // %g drops trailing zeros, so 1.5 is written "1.5" and 2.0 is written "2".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// The device counts as well as the code, since the same number can stand for a key and for a pad
// control.
bool operator==(const Binding& a, const Binding& b) { return a.Device == b.Device && a.Code == b.Code; }
bool operator!=(const Binding& a, const Binding& b) { return !(a == b); }

ControlSettings::ControlSettings() {
    for (int action = 0; action < PlayActionCount; ++action)
        Bound[action] = DefaultBindings(static_cast<PlayAction>(action));
}

// Starts from player 1's defaults and swaps only the keys and mouse buttons. Thrust goes from
// Mouse Left, Pad A, Pad RightTrigger to W, Pad A, Pad RightTrigger.
ControlSettings SecondPlayerControls() {
    ControlSettings controls;
    // In PlayAction order; the virtual-key code of a letter is its capital's character code.
    const int keys[PlayActionCount] = {'A', 'D', 'W', 'S'};
    for (int action = 0; action < PlayActionCount; ++action) {
        std::vector<Binding>& bound = controls.Bound[action];
        // Player 1's keys and mouse buttons give way to player 2's keys; the pad's stay.
        std::vector<Binding> pads;
        for (const Binding& binding : bound)
            if (binding.Device == BindingDevice::Pad) pads.push_back(binding);
        bound = {{BindingDevice::Key, keys[action]}};
        bound.insert(bound.end(), pads.begin(), pads.end());
    }
    return controls;
}

std::vector<Binding> DefaultBindings(PlayAction action) {
    const Binding key = {BindingDevice::Key, 0}, mouse = {BindingDevice::Mouse, 0}, pad = {BindingDevice::Pad, 0};
    auto with = [](Binding binding, int code) {
        binding.Code = code;
        return binding;
    };
    switch (action) {
    case SteerLeftAction: return {with(key, VK_LEFT), with(pad, PadDpadLeft)};
    case SteerRightAction: return {with(key, VK_RIGHT), with(pad, PadDpadRight)};
    case ThrustAction: return {with(mouse, VK_LBUTTON), with(pad, PadA), with(pad, PadRightTrigger)};
    case BrakeAction: return {with(mouse, VK_RBUTTON), with(pad, PadB), with(pad, PadLeftTrigger)};
    default: return {};
    }
}

// An empty result means the binding cannot be named: BindControl then refuses it and
// BindingListText leaves it out.
std::string BindingName(const Binding& binding) {
    switch (binding.Device) {
    case BindingDevice::Key:
        // The mouse buttons' codes are no keys.
        if (binding.Code < 1 || binding.Code > 254 || binding.Code == VK_LBUTTON || binding.Code == VK_RBUTTON ||
            binding.Code == VK_MBUTTON)
            return "";
        if (KeyName(binding.Code) == ",") return CommaName;
        return KeyName(binding.Code);
    case BindingDevice::Mouse:
        for (const MouseName& mouse : MouseNames)
            if (mouse.Code == binding.Code) return std::string("Mouse ") + mouse.Name;
        return "";
    case BindingDevice::Pad:
        // Checked before the code is used as an index into the name table.
        if (binding.Code < 0 || binding.Code >= PadControlCount) return "";
        return std::string("Pad ") + PadControlNames[binding.Code];
    default:
        return "";
    }
}

// The reverse of BindingName. The output is written only on success, so a caller's binding
// survives a name that is not recognised.
bool ParseBinding(const std::string& text, Binding& binding) {
    const std::string name = Trim(text);
    if (name.empty()) return false;
    std::string rest;
    if (AfterWord(name, "Mouse", rest)) {
        for (const MouseName& mouse : MouseNames)
            if (SameName(rest, mouse.Name)) {
                binding = {BindingDevice::Mouse, mouse.Code};
                return true;
            }
    }
    if (AfterWord(name, "Pad", rest)) {
        for (int control = 0; control < PadControlCount; ++control)
            if (SameName(rest, PadControlNames[control])) {
                binding = {BindingDevice::Pad, control};
                return true;
            }
    }
    // Keys last: a layout may name a key "Mouse ..." no more than SDL does, but a key's name is the
    // platform's to decide.
    const int key = KeyFromName(SameName(name, CommaName) ? std::string(",") : name);
    // The same limits as in BindingName: a mouse button is accepted through its "Mouse" name,
    // never as a key.
    if (key < 1 || key > 254 || key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON) return false;
    binding = {BindingDevice::Key, key};
    return true;
}

std::string BindingListText(const std::vector<Binding>& bindings) {
    std::string text;
    for (const Binding& binding : bindings) {
        const std::string name = BindingName(binding);
        if (name.empty()) continue;
        // The separator depends on the text so far, not on the position, so a skipped first
        // binding leaves no leading comma.
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// Pieces that do not parse, repeats and the controls that leave play are dropped without failing
// the whole list: "Pad A, , Pad A" gives just Pad A. Only a list with nothing usable fails, and
// then the caller's bindings stay as they were.
bool ParseBindingList(const std::string& text, std::vector<Binding>& bindings) {
    std::vector<Binding> parsed;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        Binding binding;
        if (ParseBinding(name, binding) && !GoesBackInPlay(binding)) {
            bool seen = false;
            for (const Binding& earlier : parsed) seen = seen || earlier == binding;
            if (!seen) parsed.push_back(binding);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parsed.empty()) return false;
    bindings.swap(parsed);
    return true;
}

// Returns the first action holding the binding, or PlayActionCount when none does. The action
// given as except is passed over, so BindControl can search the others.
int ActionBoundTo(const ControlSettings& controls, const Binding& binding, int except) {
    for (int action = 0; action < PlayActionCount; ++action) {
        if (action == except) continue;
        for (const Binding& bound : controls.Bound[action])
            if (bound == binding) return action;
    }
    return PlayActionCount;
}

namespace {

void ReadControlSection(const std::string& profileText, const char* section, const ControlSettings& defaults,
                        ControlSettings& controls) {
    const char* const numberKeys[] = {"MOUSE", "INVERT", "PADRATE", "DEADZONE"};
    std::vector<std::pair<std::string, std::string>> keys;
    for (const char* key : PlayActionKeys) keys.push_back({section, key});
    for (const char* key : numberKeys) keys.push_back({section, key});
    std::vector<std::string> values;
    std::vector<bool> found;
    // values and found run parallel to keys: the actions come first, then the four settings from
    // index PlayActionCount on.
    FindProfileValues(profileText, keys, values, found);

    for (int action = 0; action < PlayActionCount; ++action) {
        // The defaults go in first because ParseBindingList leaves them alone when the saved line
        // holds nothing usable.
        controls.Bound[action] = defaults.Bound[action];
        if (found[action]) ParseBindingList(values[action], controls.Bound[action]);
    }
    const size_t numbers = PlayActionCount;
    float sensitivity = 0;
    // A missing, unreadable or out-of-range number falls back to the default; it is not clamped to
    // the nearest limit.
    controls.MouseSensitivity = found[numbers] && ParseProfileFloat(values[numbers], sensitivity) &&
                                        sensitivity >= MinMouseSensitivity && sensitivity <= MaxMouseSensitivity
                                    ? sensitivity
                                    : defaults.MouseSensitivity;
    long number = 0;
    // Any non-zero integer counts as inverted, though SectionEntries writes only 1 or 0.
    controls.InvertMouse = found[numbers + 1] && ParseProfileInteger(values[numbers + 1], number)
                               ? number != 0
                               : defaults.InvertMouse;
    // The range is tested on the long before the cast, so a huge value cannot wrap into an
    // acceptable int.
    controls.PadRate = found[numbers + 2] && ParseProfileInteger(values[numbers + 2], number) &&
                               number >= MinPadRate && number <= MaxPadRate
                           ? static_cast<int>(number)
                           : defaults.PadRate;
    controls.DeadZone = found[numbers + 3] && ParseProfileInteger(values[numbers + 3], number) &&
                                number >= MinDeadZone && number <= MaxDeadZone
                            ? static_cast<int>(number)
                            : defaults.DeadZone;
}

}  // namespace

void ReadControlSettings(const std::string& profileText, ControlSettings& controls) {
    ReadControlSection(profileText, ControlsSection, ControlSettings(), controls);
}

void ReadSecondPlayerControls(const std::string& profileText, ControlSettings& controls) {
    ReadControlSection(profileText, SecondControlsSection, SecondPlayerControls(), controls);
}

namespace {

// Must write the same keys that ReadControlSection asks for, or a setting would be lost on the
// next load.
std::vector<ProfileEntry> SectionEntries(const ControlSettings& controls, const char* section) {
    std::vector<ProfileEntry> entries;
    for (int action = 0; action < PlayActionCount; ++action)
        entries.push_back({section, PlayActionKeys[action], BindingListText(controls.Bound[action])});
    entries.push_back({section, "MOUSE", FormatSensitivity(controls.MouseSensitivity)});
    entries.push_back({section, "INVERT", controls.InvertMouse ? "1" : "0"});
    entries.push_back({section, "PADRATE", std::to_string(controls.PadRate)});
    entries.push_back({section, "DEADZONE", std::to_string(controls.DeadZone)});
    return entries;
}

}  // namespace

std::vector<ProfileEntry> ControlSettingEntries(const ControlSettings& controls) {
    return SectionEntries(controls, ControlsSection);
}

std::vector<ProfileEntry> SecondPlayerControlEntries(const ControlSettings& controls) {
    return SectionEntries(controls, SecondControlsSection);
}

const char* const PlayActionNames[PlayActionCount] = {"Steer left", "Steer right", "Thrust", "Brake"};

namespace {

// Keys and mouse buttons form one kind and pad controls the other; BindControl orders and limits
// each kind separately.
bool PadKind(const Binding& binding) { return binding.Device == BindingDevice::Pad; }

}  // namespace

// Asked both when a list is parsed and when a control is bound, so neither route lets these two
// pad buttons become a play action.
bool GoesBackInPlay(const Binding& binding) {
    return binding.Device == BindingDevice::Pad && (binding.Code == PadStart || binding.Code == PadBack);
}

// All refusals come before the list is touched. For TakenElsewhere and OtherPlayers, other tells
// which action holds the binding; otherwise it is PlayActionCount.
BindResult BindControl(ControlSettings& controls, PlayAction action, const Binding& binding, int& other,
                       const ControlSettings* otherPlayer) {
    other = PlayActionCount;
    if (binding.Device == BindingDevice::None || BindingName(binding).empty()) return BindResult::NotBindable;
    if (GoesBackInPlay(binding)) return BindResult::GoesBack;
    std::vector<Binding>& list = controls.Bound[action];
    for (const Binding& held : list)
        if (held == binding) return BindResult::AlreadyThere;
    other = ActionBoundTo(controls, binding, action);
    if (other != PlayActionCount) return BindResult::TakenElsewhere;
    // Pad controls are not compared with the other player's, as both players' defaults use the
    // same ones.
    if (otherPlayer && !PadKind(binding)) {
        other = ActionBoundTo(*otherPlayer, binding);
        if (other != PlayActionCount) return BindResult::OtherPlayers;
    }
    // First of its kind: before every binding of the same kind, the other kind's left in place.
    auto first = list.begin();
    while (first != list.end() && PadKind(*first) != PadKind(binding)) ++first;
    // Adding Pad X to Mouse Left, Pad A, Pad RightTrigger gives Mouse Left, Pad X, Pad A, Pad
    // RightTrigger. The insertion may invalidate iterators, so the trimming starts again from
    // begin.
    list.insert(first, binding);
    int kept = 0;
    for (auto it = list.begin(); it != list.end();) {
        // Only bindings of the new one's kind are counted, and those past the limit go from the
        // end, so the oldest positions give way to the new binding. With a limit of 2, Pad
        // RightTrigger would be dropped in the example above.
        if (PadKind(*it) == PadKind(binding) && ++kept > MaxBindingsPerDevice) it = list.erase(it);
        else ++it;
    }
    return BindResult::Bound;
}

UnbindResult UnbindControl(ControlSettings& controls, PlayAction action, const Binding& binding) {
    std::vector<Binding>& list = controls.Bound[action];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it != binding) continue;
        // An action keeps at least one binding: an empty list would be saved as empty text, and
        // reading that brings the defaults back.
        if (list.size() == 1) return UnbindResult::LastOne;
        list.erase(it);
        return UnbindResult::Removed;
    }
    return UnbindResult::NotThere;
}

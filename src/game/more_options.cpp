// "More options": rebinding the controls, the mouse's and the stick's numbers, the two volumes, the
// hints and the pause on leaving the window. "Back" writes the page's keys through the one writer.
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

constexpr float SensitivitySteps[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
constexpr int PadRateStep = 30;   // 90, 120, ... 360
constexpr int DeadZoneStep = 5;   // 0, 5, ... 50
constexpr int VolumeStep = 10;    // 0, 10, ... 100

// The binding rows of one player, in PlayAction order. A second player's set is this table again
// under its own heading.
void AddPlayerRows(std::vector<MoreOptionRow>& rows, int player) {
    for (int action = 0; action < PlayActionCount; ++action) rows.push_back({BindingRow, player, action});
}

struct PageState {
    bool Open = false;       // the page has shown since it was entered
    bool Capturing = false;
    bool Removing = false;   // the control captured is to be taken from the row, not given to it
    int CaptureAction = 0;
    int CapturePlayer = 0;
    std::string Status;
};
PageState Page;

const char* OnOff(bool on) { return on ? "on" : "off"; }

// The next value of a table in the direction of the step; a value between two rows goes to the
// neighbour on that side, one past the ends stays at the end.
template <typename T, int N>
T StepInTable(const T (&table)[N], T value, int step) {
    if (step > 0) {
        for (int i = 0; i < N; ++i)
            if (table[i] > value) return table[i];
        return table[N - 1];
    }
    for (int i = N - 1; i >= 0; --i)
        if (table[i] < value) return table[i];
    return table[0];
}

// The same on an even grid from low to high.
int StepOnGrid(int value, int step, int low, int high, int grid) {
    int next;
    if (step > 0) next = value < low ? low : (value - low) / grid * grid + low + grid;
    else next = value > high ? high : (value - low + grid - 1) / grid * grid + low - grid;
    return next < low ? low : next > high ? high : next;
}

void WritePage() {
    if (!WriteSettingsEntries(MoreOptionEntries())) {
        std::string text = "Unable to write to " + SettingsPath;
        ShowMessageBox(text.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
    }
}

void LeavePage() {
    if (Page.Capturing) StopBindingCapture();
    Page = PageState();
    WritePage();
    Game.MenuItem = 0;
    Game.GameState = MainMenu;
    // The menu shows at full brightness at once: its idle time for the attract demo starts now, not
    // when the menu was last left.
    Game.IdleStart = MillisecondClock();
}

// Up and Down move over the rows that take a selection; what the status line told was of the row
// left.
void MoveRow(const std::vector<MoreOptionRow>& rows, int step) {
    const int count = static_cast<int>(rows.size());
    int item = Game.MenuItem;
    do {
        item += step;
    } while (item >= 0 && item < count && rows[item].Kind == HeadingRow);
    if (item < 0 || item >= count) return;
    Game.MenuItem = item;
    Page.Status.clear();
    PlayEffect("Mbeep.wav");
}

ControlSettings& ControlsOfPlayer(int player) { return player == 1 ? Settings.Controls2 : Settings.Controls; }

// "player 2's Thrust", as the status line names a row.
std::string RowName(int player, int action) {
    return "player " + std::to_string(player + 1) + "'s " + PlayActionNames[action];
}

// Waits for the control to bind to the row, or to take from it.
void StartCapture(const MoreOptionRow& row, bool removing) {
    Page.Capturing = true;
    Page.Removing = removing;
    Page.CaptureAction = row.Action;
    Page.CapturePlayer = row.Player;
    if (removing)
        Page.Status = "Press the control to take from " + RowName(row.Player, row.Action) + " (Escape cancels)";
    else
        Page.Status = "Press a key, mouse or pad button for " + RowName(row.Player, row.Action) + " (Escape cancels)";
    StartBindingCapture();
}

// Every action a press gave this frame is used up: the control pressed to bind, or to cancel, acts
// on nothing else of the page.
void TakeEveryMenuAction() {
    for (int action = 0; action < MenuActionCount; ++action) TakeMenuAction(static_cast<MenuAction>(action));
}

}  // namespace

void OpenMoreOptions() {
    if (Page.Capturing) StopBindingCapture();
    Page = PageState();
    Game.NextState = MoreOptionsScreen;
    Game.GameState = MenuFadeOut;
}

std::vector<MoreOptionRow> MoreOptionRows() {
    std::vector<MoreOptionRow> rows;
    AddPlayerRows(rows, 0);
    rows.push_back({DefaultsRow});
    for (int kind : {SensitivityRow, InvertRow, PadRateRow, DeadZoneRow, EffectsRow, EnginesRow, HintsRow, PauseRow})
        rows.push_back({kind});
    // Player 2's, for two players on one machine: [Controls2] and CAMERA2.
    rows.push_back({HeadingRow, 1});
    AddPlayerRows(rows, 1);
    rows.push_back({SecondCameraRow, 1});
    rows.push_back({MoreBackRow});
    return rows;
}

std::string MoreOptionText(const MoreOptionRow& row) {
    const ControlSettings& controls = ControlsOfPlayer(row.Player);
    char text[160];
    switch (row.Kind) {
    case BindingRow:
        if (Page.Capturing && Page.CaptureAction == row.Action && Page.CapturePlayer == row.Player)
            std::snprintf(text, sizeof text, "%s: ...", PlayActionNames[row.Action]);
        else
            std::snprintf(text, sizeof text, "%s: %s", PlayActionNames[row.Action],
                          BindingListText(controls.Bound[row.Action]).c_str());
        return text;
    case HeadingRow: std::snprintf(text, sizeof text, "Player %d", row.Player + 1); return text;
    case DefaultsRow: return "Default controls";
    case SensitivityRow:
        std::snprintf(text, sizeof text, "Mouse sensitivity: %gx", static_cast<double>(controls.MouseSensitivity));
        return text;
    case InvertRow: std::snprintf(text, sizeof text, "Invert mouse: %s", OnOff(controls.InvertMouse)); return text;
    case PadRateRow:
        std::snprintf(text, sizeof text, "Pad steering: %d degrees a second", controls.PadRate);
        return text;
    case DeadZoneRow: std::snprintf(text, sizeof text, "Pad dead zone: %d %%", controls.DeadZone); return text;
    case EffectsRow: std::snprintf(text, sizeof text, "Effects volume: %d %%", Settings.EffectsVolume); return text;
    case EnginesRow: std::snprintf(text, sizeof text, "Engines volume: %d %%", Settings.EnginesVolume); return text;
    case HintsRow: std::snprintf(text, sizeof text, "Hints: %s", OnOff(Settings.Hints)); return text;
    case PauseRow:
        std::snprintf(text, sizeof text, "Pause on leaving the window: %s", OnOff(Settings.PauseOnLeave));
        return text;
    case MoreBackRow: return "Back";
    case SecondCameraRow: return Settings.FirstPerson2 ? "Camera: First Person" : "Camera: Third Person";
    default: return "";
    }
}

const std::string& MoreOptionsStatus() {
    static const std::string bindingHint = "Enter adds a control, Delete or the pad's X takes one away";
    if (!Page.Status.empty() || Game.GameState != MoreOptionsScreen) return Page.Status;
    const std::vector<MoreOptionRow> rows = MoreOptionRows();
    const bool onBinding = Game.MenuItem >= 0 && Game.MenuItem < static_cast<int>(rows.size()) &&
                           rows[Game.MenuItem].Kind == BindingRow;
    return onBinding ? bindingHint : Page.Status;
}

bool MoreOptionRowLit(const std::vector<MoreOptionRow>& rows, int index) {
    return index == Game.MenuItem && index >= 0 && index < static_cast<int>(rows.size()) &&
           rows[index].Kind != HeadingRow;
}

bool MoreOptionsCapturing() { return Page.Capturing; }

float StepSensitivity(float value, int step) { return StepInTable(SensitivitySteps, value, step); }

int StepPadRate(int value, int step) { return StepOnGrid(value, step, MinPadRate, MaxPadRate, PadRateStep); }

int StepDeadZone(int value, int step) { return StepOnGrid(value, step, MinDeadZone, MaxDeadZone, DeadZoneStep); }

int StepVolume(int value, int step) { return StepOnGrid(value, step, MinVolume, MaxVolume, VolumeStep); }

void ChangeMoreOption(const MoreOptionRow& row, int step) {
    ControlSettings& controls = Settings.Controls;
    switch (row.Kind) {
    case SensitivityRow: controls.MouseSensitivity = StepSensitivity(controls.MouseSensitivity, step); break;
    case InvertRow: controls.InvertMouse = !controls.InvertMouse; break;
    // Every pad steers alike, player 2's as player 1's: one row sets both sections.
    case PadRateRow: controls.PadRate = Settings.Controls2.PadRate = StepPadRate(controls.PadRate, step); break;
    case DeadZoneRow:
        controls.DeadZone = Settings.Controls2.DeadZone = StepDeadZone(controls.DeadZone, step);
        break;
    case EffectsRow:
        Settings.EffectsVolume = StepVolume(Settings.EffectsVolume, step);
        PlayEffect("Bounce.wav");
        break;
    case EnginesRow:
        Settings.EnginesVolume = StepVolume(Settings.EnginesVolume, step);
        PlayEffect("accel.wav");
        break;
    case HintsRow: Settings.Hints = !Settings.Hints; break;
    case PauseRow: Settings.PauseOnLeave = !Settings.PauseOnLeave; break;
    case SecondCameraRow: Settings.FirstPerson2 = !Settings.FirstPerson2; break;
    default: break;
    }
}

void ChooseMoreOption(const MoreOptionRow& row) {
    switch (row.Kind) {
    case BindingRow: StartCapture(row, false); break;
    case DefaultsRow:
        for (int action = 0; action < PlayActionCount; ++action) {
            Settings.Controls.Bound[action] = DefaultBindings(static_cast<PlayAction>(action));
            Settings.Controls2.Bound[action] = SecondPlayerControls().Bound[action];
        }
        Page.Status = "Every control is back to its default";
        break;
    case InvertRow:
    case HintsRow:
    case PauseRow:
    case SecondCameraRow: ChangeMoreOption(row, 1); break;
    case MoreBackRow: LeavePage(); break;
    default: break;
    }
}

void FinishCapture(const Binding& binding) {
    Page.Capturing = false;
    const char* action = PlayActionNames[Page.CaptureAction];
    if (binding.Device == BindingDevice::Key && binding.Code == VK_ESCAPE) {
        Page.Status = "Nothing changed";
        return;
    }
    int other = PlayActionCount;
    const std::string name = BindingName(binding);
    const int otherPlayer = 1 - Page.CapturePlayer;
    ControlSettings& controls = ControlsOfPlayer(Page.CapturePlayer);
    const PlayAction captured = static_cast<PlayAction>(Page.CaptureAction);
    if (Page.Removing) {
        switch (UnbindControl(controls, captured, binding)) {
        case UnbindResult::Removed: Page.Status = name + " is no longer bound to " + action; break;
        case UnbindResult::LastOne: Page.Status = name + " is " + action + "'s only control: not changed"; break;
        default: Page.Status = (name.empty() ? std::string("That control") : name) + " is not bound to " + action; break;
        }
        return;
    }
    switch (BindControl(controls, captured, binding, other, &ControlsOfPlayer(otherPlayer))) {
    case BindResult::Bound: Page.Status = name + " is bound to " + action; break;
    case BindResult::AlreadyThere: Page.Status = name + " is bound to " + action + " already"; break;
    case BindResult::TakenElsewhere:
        Page.Status = name + " is bound to " + PlayActionNames[other] + ": not changed";
        break;
    case BindResult::OtherPlayers: Page.Status = name + " is " + RowName(otherPlayer, other) + ": not changed"; break;
    case BindResult::GoesBack: Page.Status = name + " goes back in play: not changed"; break;
    default: Page.Status = "That control cannot be bound"; break;
    }
}

void RunMoreOptionsScreen() {
    Game.FadeLevel = 0;
    Game.FadeFactor = 0;
    const std::vector<MoreOptionRow> rows = MoreOptionRows();
    const int last = static_cast<int>(rows.size()) - 1;
    // The page opens on its first row; the main menu's selection means nothing here.
    if (!Page.Open) {
        Page.Open = true;
        Game.MenuItem = 0;
    }
    if (Game.MenuItem < 0 || Game.MenuItem > last || rows[Game.MenuItem].Kind == HeadingRow) Game.MenuItem = 0;
    if (Page.Capturing) {
        Binding binding;
        if (TakeCapturedBinding(binding)) FinishCapture(binding);
        // The press that binds, or cancels, does nothing else here; nor does anything while waiting.
        TakeEveryMenuAction();
        PresentFrame();
        return;
    }
    const MoreOptionRow& row = rows[Game.MenuItem];
    if (TakeMenuAction(MenuRight)) ChangeMoreOption(row, 1);
    if (TakeMenuAction(MenuLeft)) ChangeMoreOption(row, -1);
    if (TakeMenuAction(MenuChoose)) {
        ChooseMoreOption(row);
        if (Game.GameState != MoreOptionsScreen) {
            PresentFrame();
            return;
        }
    }
    if (TakeMenuAction(MenuBack)) {
        LeavePage();
        PresentFrame();
        return;
    }
    if (TakeMenuAction(MenuRemove) && row.Kind == BindingRow) {
        StartCapture(row, true);
        PresentFrame();
        return;
    }
    if (TakeMenuAction(MenuDown)) MoveRow(rows, 1);
    if (TakeMenuAction(MenuUp)) MoveRow(rows, -1);
    PresentFrame();
}

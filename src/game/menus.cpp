// The main menu with its attract mode, and the options screen that re-creates the window.
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "display/window.h"
#include "game/game.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/net_play.h"
#include "shell/platform.h"
#include "shell/settings.h"

const char* const MainMenuTexts[MainMenuRows] = {"Play", "Options", "More options", "Two players", "Network", "Exit"};

namespace {

struct Resolution {
    int Width, Height;
};
constexpr Resolution ResolutionTable[] = {{320, 240},   {640, 480},   {800, 600},  {1024, 768},
                                          {1152, 864}, {1280, 960}, {1600, 1200}};
constexpr int ResolutionCount = sizeof ResolutionTable / sizeof ResolutionTable[0];
// The rows the options offer: the seven, then the desktop's own size when it is not one of them.
constexpr int MaxResolutionRows = ResolutionCount + 1;
constexpr int DepthTable[] = {16, 24, 32};
constexpr int DepthCount = sizeof DepthTable / sizeof DepthTable[0];

constexpr double IdleSecondsBeforeDemo = 10;

enum OptionsItem { ResolutionItem = 0, DepthItem = 1, CameraItem = 2, SoundItem = 3, BackItem = 4 };

// The row after (step 1) or before (step -1) the current one, wrapping round. A value that is not
// in the table steps to the first row going forward and to the last going back.
int StepRow(int current, int step, int count) {
    if (current < 0) return step > 0 ? 0 : count - 1;
    return (current + step + count) % count;
}

// The desktop's own size as a row of its own, when it is none of the seven.
bool DesktopRow(Resolution& desktop) {
    if (!DesktopSize(desktop.Width, desktop.Height)) return false;
    for (const Resolution& row : ResolutionTable)
        if (row.Width == desktop.Width && row.Height == desktop.Height) return false;
    return true;
}

int ResolutionRows(Resolution rows[MaxResolutionRows]) {
    int count = 0;
    for (const Resolution& row : ResolutionTable) rows[count++] = row;
    if (DesktopRow(rows[count])) ++count;
    return count;
}

// The desktop's row is found by its whole size (a 1280 by 1024 desktop shares its width with the
// row of 1280 by 960); the seven by their width alone, as ever.
int ResolutionRow(const Resolution* rows, int count, int width, int height) {
    if (count > ResolutionCount && rows[ResolutionCount].Width == width && rows[ResolutionCount].Height == height)
        return ResolutionCount;
    for (int row = 0; row < ResolutionCount; ++row) {
        if (rows[row].Width == width) return row;
    }
    return -1;
}

int DepthRow(int bits) {
    for (int row = 0; row < DepthCount; ++row) {
        if (DepthTable[row] == bits) return row;
    }
    return -1;
}

// Right (step 1) or Left (step -1) on the selected option.
void ChangeOption(int step) {
    switch (Game.MenuItem) {
    case ResolutionItem: {
        Resolution rows[MaxResolutionRows];
        const int count = ResolutionRows(rows);
        const int row = ResolutionRow(rows, count, Settings.ScreenWidth, Settings.ScreenHeight);
        const Resolution& next = rows[StepRow(row, step, count)];
        Settings.ScreenWidth = next.Width;
        Settings.ScreenHeight = next.Height;
        break;
    }
    case DepthItem:
        // At the desktop's own size the depth is the desktop's: there is nothing to change.
        if (DepthApplies()) Settings.ColourDepth = DepthTable[StepRow(DepthRow(Settings.ColourDepth), step, DepthCount)];
        break;
    case CameraItem:
        Settings.FirstPerson = !Settings.FirstPerson;
        break;
    case SoundItem:
        Settings.SoundOn = !Settings.SoundOn;
        break;
    default:
        break;
    }
}

// Up and Down move the selection within 0..last; only a move sounds.
void MoveSelection(int last) {
    if (TakeMenuAction(MenuDown)) {
        Game.MenuItem += 1;
        if (Game.MenuItem > last) {
            Game.MenuItem = last;
        } else {
            PlayEffect("Mbeep.wav");
        }
    }
    if (TakeMenuAction(MenuUp)) {
        Game.MenuItem -= 1;
        if (Game.MenuItem < 0) {
            Game.MenuItem = 0;
        } else {
            PlayEffect("Mbeep.wav");
        }
    }
}

void StartAttractDemo() {
    Game.IdleStart = MillisecondClock();
    Game.DemoLine = 0;
    // A demo plays in the one-player match, as the design's game record has only that one.
    SwitchMatch(false);
    SetDrivers(Game.Match, DrivenByDemo, DrivenByDemo);
    ResetPlayRound();
    int number = NextRandom() % 3;
    // A demo that cannot be played leaves the menu where it is; the next try comes after another idle.
    if (!LoadDemo(number)) return;
    Game.NextState = EnteringDemo;
    Game.GameState = MenuFadeOut;
}

// "Play" and "Two players": each mode's match is its own. Only the first choice of a mode in a run
// starts from the start positions with the countdown; later ones resume the round where Escape
// left it.
void StartOrResumeMatch(bool twoPlayers) {
    SwitchMatch(twoPlayers);
    ::Match& match = Game.Match;
    SetDrivers(match, DrivenByPlayer, twoPlayers ? DrivenByPlayer : DrivenByComputer);
    if (!match.Started) {
        match.IntroClock = 0;
        ResetPlayRound();
    }
    RestartEffectPath();
    match.Started = true;
    Game.NextState = EnteringPlay;
    Game.GameState = MenuFadeOut;
}

void ChooseMainMenuItem() {
    switch (Game.MenuItem) {
    case PlayRow:
        StartOrResumeMatch(false);
        break;
    case TwoPlayersRow:
        StartOrResumeMatch(true);
        break;
    case OptionsRow:
        Game.NextState = OptionsScreen;
        Game.GameState = MenuFadeOut;
        break;
    case NetworkRow:
        OpenNetworkPage();
        Game.NextState = NetworkPage;
        Game.GameState = MenuFadeOut;
        break;
    case MoreOptionsItemRow:
        OpenMoreOptions();
        break;
    case ExitRow:
        Loop.QuitRequested = true;
        break;
    default:
        break;
    }
}

// A refused re-creation would leave no usable window: open the one the game had before, with its
// values back in Settings and nothing written. Without even that window the game ends.
void RestorePreviousWindow() {
    const WindowMode& before = Game.OpenedMode;
    Settings.ScreenWidth = before.Width;
    Settings.ScreenHeight = before.Height;
    Settings.ColourDepth = before.Bits;
    CloseGameWindow();
    if (!OpenGameWindow("Quorvane", before.Width, before.Height, before.Bits, before.FullScreen)) {
        std::fprintf(stderr, "quorvane: the window could not be opened again; ending\n");
        CloseGameWindow();
        Loop.ExitStatus = 1;
        Loop.QuitRequested = true;
        return;
    }
    Game.MenuItem = 0;
}

// "Back": the window is made again in the chosen mode, then the options are written.
bool ApplyOptions() {
    CloseGameWindow();
    if (!OpenGameWindow("Quorvane", Settings.ScreenWidth, Settings.ScreenHeight, Settings.ColourDepth,
                        Settings.FullScreen)) {
        RestorePreviousWindow();
        return false;
    }
    if (!WriteOptionSettings()) {
        std::string text = "Unable to write to " + SettingsPath;
        ShowMessageBox(text.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
    }
    Game.MenuItem = 0;
    return true;
}

}  // namespace

bool DepthApplies() {
    Resolution desktop;
    return !(DesktopRow(desktop) && desktop.Width == Settings.ScreenWidth && desktop.Height == Settings.ScreenHeight);
}

int NextRandom() {
    // The classic C library generator, never seeded, so every run offers the demos in one sequence.
    Game.RandomState = Game.RandomState * 1103515245u + 12345u;
    return static_cast<int>((Game.RandomState / 65536u) % 32768u);
}

void RunMainMenu() {
    // The idle time counts only once the menu has reached full brightness.
    if (Game.MenuBrightness < 255) Game.IdleStart = MillisecondClock();
    // So does every input on it: a key, a mouse button, a pad's control, a held key's repeat.
    for (int action = 0; action < MenuActionCount; ++action)
        if (MenuActionGiven(static_cast<MenuAction>(action))) Game.IdleStart = MillisecondClock();
    Game.FadeLevel = 0;
    Game.FadeFactor = 0;
    if (!Game.HasPlayed &&
        static_cast<double>(MillisecondClock() - Game.IdleStart) * 0.001 >= IdleSecondsBeforeDemo) {
        StartAttractDemo();
    }
    // Choose is not taken: while Enter is held, every frame of the menu acts on it.
    if (MenuActionGiven(MenuChoose)) ChooseMainMenuItem();
    MoveSelection(ExitRow);
    PresentFrame();
}

bool RunOptionsScreen() {
    Game.FadeLevel = 0;
    Game.FadeFactor = 0;
    if (TakeMenuAction(MenuRight)) ChangeOption(1);
    if (TakeMenuAction(MenuLeft)) ChangeOption(-1);
    if (MenuActionGiven(MenuChoose) && Game.MenuItem == BackItem && !ApplyOptions()) return false;
    MoveSelection(BackItem);
    PresentFrame();
    return true;
}

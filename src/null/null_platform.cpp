/*
 * Answers the game's platform, window, sound and scene calls without any device: a test sets the
 * clock, keys, events and scripted results in the one global NullPlatform, runs game code, then
 * reads the counters and logs back from it. Time stands still unless the test moves Clock or sets
 * TimeRuns, when presenting and waiting move it on. A successful window opening also sets up game
 * values, and ResourcesLoaded remembers that for the next opening. ResetEverything belongs between
 * tests, since this state is global.
 */
#include "null/null_platform.h"

#include <cstdio>

#include "audio/audio.h"
#include "display/window.h"
#include "game/game.h"
#include "render/render.h"
#include "shell/frame_pacing.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/messages.h"
#include "shell/net_play.h"
#include "shell/settings.h"

NullPlatformState NullPlatform;
bool ResourcesLoaded = false;

namespace {

int RecordMessageBox(const char* text, const char* caption, unsigned) {
    NullPlatform.MessageBoxes.push_back(std::string(caption) + ": " + text);
    return NullPlatform.MessageBoxAnswer;
}

// A few of the names SDL gives keys, enough for the tests of the binding table.
struct NamedKey {
    int VirtualKey;
    const char* Name;
};
constexpr NamedKey NamedKeys[] = {{VK_RETURN, "Return"}, {VK_ESCAPE, "Escape"}, {VK_SPACE, "Space"},
                                  {VK_LEFT, "Left"},     {VK_UP, "Up"},         {VK_RIGHT, "Right"},
                                  {VK_DOWN, "Down"},     {16, "Left Shift"},    {17, "Left Ctrl"},
                                  {9, "Tab"},            {112, "F1"},
                                  {188, ","}};

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

std::string FormatNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

MessageBoxFunction ShowMessageBox = RecordMessageBox;

void ResetEverything() {
    NullPlatform = NullPlatformState();
    ClearGameMessages();
    Game = GameRecord();
    Input = InputState();
    Loop = LoopState();
    FrameTimer = FrameTimerRecord();
    Settings = GameSettings();
    ResetNetworkPlay();
    SettingsPath.clear();
    SettingsStartPath.clear();
    SettingsWritable = true;
    SettingsInHome = false;
    ResourcesLoaded = false;
    // A test may have put its own function here, so the recording one is put back.
    ShowMessageBox = RecordMessageBox;
}

bool InitPlatform() { return true; }

void PumpPlatformEvents() {
    for (const Message& message : NullPlatform.PendingEvents) PostGameMessage(message);
    NullPlatform.PendingEvents.clear();
}

void SetTextInput(bool on) { NullPlatform.TextInput = on; }

int32_t MillisecondClock() { return NullPlatform.Clock; }

void PresentFrame() {
    ++NullPlatform.Presents;
    if (!NullPlatform.TimeRuns) return;
    // Whole microseconds: 60 frames a second give 16666. RefreshRate must not be 0 once TimeRuns
    // is set, as this divides by it.
    const int64_t period = 1000000 / NullPlatform.RefreshRate;
    NullPlatform.Now += FrameWaitAfterSwap(NullPlatform.Now, period, NullPlatform.NextFrameDue);
    NullPlatform.Clock = QuantisedClock(static_cast<uint64_t>(NullPlatform.Now / 1000));
}

int PresentedFrames() { return NullPlatform.Presents; }

void WaitForNextFrame() {
    ++NullPlatform.FrameWaits;
    if (!NullPlatform.TimeRuns) return;
    // Whole milliseconds, as the real wait sleeps.
    uint64_t milliseconds = static_cast<uint64_t>(NullPlatform.Now / 1000);
    milliseconds += static_cast<uint64_t>(MillisecondsToNextTick(milliseconds));
    // Now loses its part below a millisecond: from 16666 the count starts at 16, and a wait of 4
    // would put Now at 20000.
    NullPlatform.Now = static_cast<int64_t>(milliseconds) * 1000;
    NullPlatform.Clock = QuantisedClock(static_cast<uint64_t>(NullPlatform.Now / 1000));
}

int ReadCursorX() { return 160 + NullPlatform.CursorTravelX; }

namespace {
// Time as the tests move it: the clock they set, or the running time of the pacing tests.
int64_t NullMicroseconds() { return NullPlatform.TimeRuns ? NullPlatform.Now : int64_t{NullPlatform.Clock} * 1000; }
}  // namespace
// NullMicroseconds widens Clock to 64 bits before multiplying; in 32 bits the product would
// overflow once Clock passed 2147483, about 36 minutes.
int64_t (*InputMicroseconds)() = NullMicroseconds;

// With a travel of 12 the cursor reads 172; after centring it reads 160 until the test moves it
// again.
void CentreCursor() {
    NullPlatform.CursorTravelX = 0;
    ++NullPlatform.CursorCentrings;
}

bool AsyncKeyDown(int virtualKey) { return virtualKey >= 0 && virtualKey < 256 && NullPlatform.AsyncKeys[virtualKey]; }
std::string ExecutablePath() { return NullPlatform.ExecutablePath; }

std::string KeyName(int virtualKey) {
    // Letters and digits have their upper-case ASCII value as key code. Lower-case values must
    // stay out of this test: 112 is p in ASCII but F1 as a key.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return std::string(1, static_cast<char>(virtualKey));
    for (const NamedKey& key : NamedKeys)
        if (key.VirtualKey == virtualKey) return key.Name;
    return "";
}

int KeyFromName(const std::string& name) {
    const std::string upper = Upper(name);
    // A single character that is no letter or digit, such as the comma, falls through to the
    // table; an unknown or empty name ends as 0.
    if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9')))
        return upper[0];
    for (const NamedKey& key : NamedKeys)
        if (Upper(key.Name) == upper) return key.VirtualKey;
    return 0;
}
void SignalImpact(ImpactKind kind, int player) {
    // Both lists grow together, so one index finds an impact and its player.
    NullPlatform.Impacts.push_back(kind);
    NullPlatform.ImpactPlayers.push_back(player);
}

bool OpenGameWindow(const char*, int width, int height, int bits, bool fullScreen) {
    ++NullPlatform.WindowOpens;
    NullPlatform.OpenCalls.push_back({width, height, bits, fullScreen});
    // Set before the result is known, so a failed opening also leaves the requested mode in
    // Settings.
    Settings.FullScreen = fullScreen;
    bool result = true;
    if (!NullPlatform.OpenResults.empty()) {
        result = NullPlatform.OpenResults.front();
        NullPlatform.OpenResults.pop_front();
    }
    // A failure leaves before the game values and ResourcesLoaded are touched, so a first success
    // after it still takes the start path.
    if (!result) return false;
    if (ResourcesLoaded) {
        // CloseGameWindow does not clear ResourcesLoaded, so a reopening comes through here,
        // without ResetPlayRound.
        ApplyReloadValues();
    } else {
        ResetPlayRound();
        ApplyStartValues();
    }
    ResourcesLoaded = true;
    return true;
}

void CloseGameWindow() { ++NullPlatform.WindowCloses; }
void ResizeView(int, int) {}

bool DesktopSize(int& width, int& height) {
    // Both sizes are written even when the answer is false, which a test gets by setting either to
    // 0.
    width = NullPlatform.DesktopWidth;
    height = NullPlatform.DesktopHeight;
    return width > 0 && height > 0;
}

bool ToggleFullScreen() {
    ++NullPlatform.Toggles;
    // A refused toggle is counted but leaves the setting alone.
    if (NullPlatform.ToggleResult) Settings.FullScreen = !Settings.FullScreen;
    return NullPlatform.ToggleResult;
}

bool DrawScene() {
    ++NullPlatform.DrawSceneCalls;
    // The play scene's one effect on the game: the countdown beep (a demo shows no countdown).
    int state = Game.GameState;
    if (state == Playing || state == EnteringPlay || state == LeavingPlay) SoundCountdownBeep();
    return true;
}

bool InitAudio() { return true; }
void PlayEffect(const char* fileName) { NullPlatform.SoundLog.push_back(std::string("PlayEffect ") + fileName); }
void PlayPositionalEffect(const char* fileName) {
    NullPlatform.SoundLog.push_back(std::string("PlayPositionalEffect ") + fileName);
}
void ReplayEffect() { NullPlatform.SoundLog.push_back("ReplayEffect"); }
void StopAllSounds() { NullPlatform.SoundLog.push_back("StopAllSounds"); }
void RestartEffectPath() { NullPlatform.SoundLog.push_back("RestartEffectPath"); }
void SetEffectPosition(float distance, float angle) {
    NullPlatform.SoundLog.push_back("SetEffectPosition " + FormatNumber(distance) + " " + FormatNumber(angle));
}

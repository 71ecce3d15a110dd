// The settings file: where it lives (beside the executable, or in the player's home when the game
// folder is read-only), reading every key at start, and the one writer every write goes through.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "shell/bindings.h"

struct GameSettings {
    int ScreenWidth = 640;      // [Display] X
    int ScreenHeight = 480;     // [Display] Y
    int ColourDepth = 16;       // [Display] Bit
    bool FullScreen = true;     // [Display] MODE
    float GridSize = 100;       // [Game] Gridsize: the arena's diameter
    float GridDivisions = 40;   // [Game] divistions: equal arcs of the rim
    float BarrierHeight = 2;    // [Game] BoarderHeight
    bool FirstPerson = false;   // [Game] CAMERA
    bool SoundOn = true;        // [Game] SOUND
    float StepInterval = 0.019f;  // [Game] TIME: least seconds between two game steps
    float TickInterval = 1e-7f;   // [Game] RING: least seconds between two animation ticks
    bool Hints = true;          // [Game] HINTS: what the player is told beyond the bare screens
    bool PauseOnLeave = true;   // [Game] PAUSE: leaving the window in play goes to the main menu
    int EffectsVolume = 100;    // [Sound] EFFECTS: percent of the effects' level (blips, beeps, bounces)
    int EnginesVolume = 100;    // [Sound] ENGINES: percent of the engines' level
    ControlSettings Controls;   // [Controls]: the binding table and the steering numbers
    bool FirstPerson2 = false;  // [Game] CAMERA2: player 2's camera when two play
    ControlSettings Controls2 = SecondPlayerControls();  // [Controls2]: player 2's, when two play
};
extern GameSettings Settings;

// Full path of the settings file; set by LocateSettingsFile, or by ReadSettings from the executable's
// path when nothing set it (tests set it).
extern std::string SettingsPath;

// A file read instead of SettingsPath while that does not exist, and whose text the first write
// starts from: the file beside the executable when the settings live in the player's home. Empty
// when there is none.
extern std::string SettingsStartPath;

// True when SettingsPath is in the player's home: the first write makes its missing folders.
extern bool SettingsInHome;

// True when ReadSettings found no settings file at all, neither at SettingsPath nor at
// SettingsStartPath: a first start, where the player has chosen nothing yet.
extern bool NoSettingsFile;

// False when there is nowhere to write (a read-only game folder and neither HOME nor
// XDG_CONFIG_HOME usable): every write then fails at once, naming SettingsPath.
extern bool SettingsWritable;

// What decides where the settings live.
struct SettingsPlaceFacts {
    std::string BesidePath;       // the executable's path with ".INI" (SettingsPathFor)
    bool BesideExists = false;    // a file is there
    bool BesideWritable = false;  // and it may be written
    bool FolderWritable = false;  // the executable's folder takes a new file
    bool HomeOnly = false;        // the build never writes beside the executable (the Debian package)
    std::string ConfigHome;       // $XDG_CONFIG_HOME, empty when unset
    std::string Home;             // $HOME, empty when unset
};

// Where the settings live.
struct SettingsPlace {
    std::string Path;       // SettingsPath
    std::string StartPath;  // SettingsStartPath
    bool Writable = true;   // SettingsWritable
    bool InHome = false;    // SettingsInHome
};

// Beside the executable when the file there is writable, or there is none and the folder is; else
// XDG_CONFIG_HOME/quorvane/quorvane.INI (when that is an absolute path), else
// HOME/.config/quorvane/quorvane.INI, with the file beside the executable (if any) to start from.
// With no usable home the path stays beside the executable and nothing is written.
SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts);

// Decides once, at start, where the settings live (settings_posix.cpp gathers the facts from the
// executable's folder and the environment) and sets SettingsPath, SettingsStartPath and
// SettingsWritable and SettingsInHome. Called by main before the game runs.
void LocateSettingsFile(bool homeOnly);

// The executable's path with its extension replaced by ".INI" (appended when it has none).
std::string SettingsPathFor(const std::string& executablePath);

// Reads every key from SettingsPath (SettingsStartPath while that does not exist) into Settings,
// reading the file once; defaults for what is missing
// or unreadable, and for every key when the file is no regular file or too large (after one line on
// standard error). Called once by the entry before the window opens.
void ReadSettings();

// One key to write: its section, its name and its value.
struct ProfileEntry {
    std::string Section, Key, Value;
};

// The one writer of the settings file: every write of the game goes through it. Writes the entries
// (as WriteProfileStrings) into SettingsPath in one replacement of the file. Nothing is tried when
// SettingsWritable is false. The first write of a file starts from SettingsStartPath's text, and in
// the player's home makes its missing folders (mode 0700). False when the file could not be
// written; it is then left as it was. Called by the two writers below and by any page with keys of
// its own.
bool WriteSettingsEntries(const std::vector<ProfileEntry>& entries);

// Writes X, Y, Bit, CAMERA and SOUND from Settings through WriteSettingsEntries. Called by the
// options screen after the window has been re-created.
bool WriteOptionSettings();

// The limits of the volumes in [Sound]; a value outside them, or none, takes the default of 100.
constexpr int MinVolume = 0, MaxVolume = 100;

// The "More options" page's keys: [Controls] (ControlSettingEntries), [Controls2] and [Game]
// CAMERA2 (player 2's), [Sound] EFFECTS and ENGINES,
// [Game] HINTS and PAUSE, from Settings.
std::vector<ProfileEntry> MoreOptionEntries();

// Writes MODE from Settings.FullScreen through WriteSettingsEntries, every other key left as it is.
// Called after Alt+Enter has switched between full-screen and a window.
bool WriteDisplayModeSetting();

// The largest settings file that is read or rewritten. The game writes about a hundred bytes and a
// player's own notes add a few kilobytes, so a megabyte is far beyond any real settings file; it still
// reads and parses in milliseconds, while a log or disk image put there by mistake costs nothing.
constexpr size_t MaxSettingsFileBytes = 1 << 20;

// Profile access with the Windows rules (case-blind names, first match wins, quotes stripped).
// Reading gives false when the section or key is missing or the file cannot be read.
bool ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value);
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

// Writes the entries in order, each by the rules of one write (its line replaced, or added after the
// last entry of its section, or its section added at the end), reading the file once and replacing it
// whole once. False, with the file untouched, when any entry cannot be written or the file cannot.
bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries);

// The same two on a profile's text instead of a file. EditProfileText leaves the text alone when it
// gives false (a name or value that would break the file's lines apart).
bool FindProfileValue(const std::string& text, const std::string& section, const std::string& key,
                      std::string& value);
// Many keys in one pass over the text: values[i] and found[i] for keys[i] (section, key).
void FindProfileValues(const std::string& text, const std::vector<std::pair<std::string, std::string>>& keys,
                       std::vector<std::string>& values, std::vector<bool>& found);
bool EditProfileText(std::string& text, const std::vector<ProfileEntry>& entries);

// The profile's name rule: names are the same whatever the case of their ASCII letters.
bool SameName(const std::string& a, const std::string& b);

// The profile's number rules: false when the text is not a number of that kind.
bool ParseProfileInteger(const std::string& text, long& value);
bool ParseProfileFloat(const std::string& text, float& value);

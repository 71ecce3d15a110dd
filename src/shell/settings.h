// The settings file beside the executable: reading every key at start, writing the five option keys.
#pragma once

#include <string>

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
};
extern GameSettings Settings;

// Full path of the settings file; set by ReadSettings from the executable's path (tests set it).
extern std::string SettingsPath;

// The executable's path with its extension replaced by ".INI" (appended when it has none).
std::string SettingsPathFor(const std::string& executablePath);

// Reads every key from SettingsPath into Settings, defaults for what is missing or unreadable.
// Called once by the entry before the window opens.
void ReadSettings();

// Writes X, Y, Bit, CAMERA and SOUND from Settings. False when the file could not be written.
// Called by the options screen after the window has been re-created.
bool WriteOptionSettings();

// Profile access with the Windows rules (case-blind names, first match wins, quotes stripped).
// Reading gives false when the section or key is missing.
bool ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value);
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

// The profile's number rules: false when the text is not a number of that kind.
bool ParseProfileInteger(const std::string& text, long& value);
bool ParseProfileFloat(const std::string& text, float& value);

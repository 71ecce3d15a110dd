// PLACEHOLDER: deleted when the settings file lands.
#include "shell/settings.h"
GameSettings Settings;
std::string SettingsPath;
std::string SettingsPathFor(const std::string& p) { return p + ".INI"; }
void ReadSettings() {}
bool WriteOptionSettings() { return true; }

#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/whole_file.h"

// The Debian package's build keeps the settings in the player's home even when the game folder is
// writable (root playing), so that nothing is ever written under /usr.
#ifdef QUORVANE_SETTINGS_IN_HOME
constexpr bool SettingsOnlyInHome = true;
#else
constexpr bool SettingsOnlyInHome = false;
#endif

int main(int, char**) {
    IgnoreFileSizeSignal();
    if (!InitPlatform()) return 1;
    LocateSettingsFile(SettingsOnlyInHome);
    return RunGame();
}

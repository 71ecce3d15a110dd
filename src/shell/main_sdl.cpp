#include <cstdio>
#include <string>
#include <vector>

#include "net/transport.h"
#include "render/render.h"
#include "shell/main_loop.h"
#include "shell/net_play.h"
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

int main(int argc, char** argv) {
    // The command line is read before anything opens: a wrong argument ends the game at once.
    NetCommandLine command;
    std::string error;
    if (!ParseNetCommandLine(std::vector<std::string>(argv + 1, argv + argc), command, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 2;
    }
    NetService.Host = HostMatch;
    NetService.Join = JoinMatch;
    NetService.Poll = PollNet;
    NetService.Send = SendNet;
    NetService.Close = CloseNet;
    NetService.LocalPort = NetLocalPort;
    NetService.ArenaChanged = BuildArenaTable;
    RequestNetworkStart(command);

    IgnoreFileSizeSignal();
    if (!InitPlatform()) return 1;
    LocateSettingsFile(SettingsOnlyInHome);
    return RunGame();
}

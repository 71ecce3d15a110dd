// Where the settings live: the facts come from the file system and the environment, the rule from
// ChooseSettingsPlace in settings.cpp.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "shell/platform.h"
#include "shell/settings.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// As the running user may use it (the effective ids, which also bind root on a read-only mount).
bool MayWrite(const std::string& path, int how) { return faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0; }

}  // namespace

void LocateSettingsFile(bool homeOnly) {
    SettingsPlaceFacts facts;
    facts.BesidePath = SettingsPathFor(ExecutablePath());
    struct stat info;
    facts.BesideExists = stat(facts.BesidePath.c_str(), &info) == 0;
    facts.BesideWritable = facts.BesideExists && MayWrite(facts.BesidePath, W_OK);
    const std::filesystem::path folder = std::filesystem::path(facts.BesidePath).parent_path();
    facts.FolderWritable = MayWrite(folder.empty() ? "." : folder.string(), W_OK | X_OK);
    facts.HomeOnly = homeOnly;
    facts.ConfigHome = Variable("XDG_CONFIG_HOME");
    facts.Home = Variable("HOME");
    const SettingsPlace place = ChooseSettingsPlace(facts);
    SettingsPath = place.Path;
    SettingsStartPath = place.StartPath;
    SettingsWritable = place.Writable;
    SettingsInHome = place.InHome;
}

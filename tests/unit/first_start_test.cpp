// A first start is one without any settings file: neither the player's own nor a start file to begin
// from. Whatever file there is, even one that cannot be read as settings, means a start like any
// other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "null/null_platform.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

TEST(FirstStart, OnlyWithoutAnySettingsFile) {
    struct Case {
        const char* Name;
        const char* Own;    // the text of the settings file, or null for none
        const char* Start;  // the text of the start file, or null for none
        bool UseStartPath;  // the settings live in the home with a start file's path
        bool NoFile;
    };
    const Case cases[] = {
        {"nothing at all", nullptr, nullptr, false, true},
        {"nothing, a start path without a file", nullptr, nullptr, true, true},
        {"the player's own file", "[Display]\nMODE=1\n", nullptr, false, false},
        {"an empty file of the player's", "", nullptr, false, false},
        {"only a start file", nullptr, "[Display]\nX=800\n", true, false},
        {"both", "[Game]\nSOUND=0\n", "[Display]\nX=800\n", true, false},
    };
    const fs::path dir = fs::temp_directory_path() / ("qv-first-start-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        ResetEverything();
        fs::remove(dir / "own.INI");
        fs::remove(dir / "start.INI");
        if (c.Own) std::ofstream(dir / "own.INI") << c.Own;
        if (c.Start) std::ofstream(dir / "start.INI") << c.Start;
        SettingsPath = (dir / "own.INI").string();
        SettingsStartPath = c.UseStartPath ? (dir / "start.INI").string() : "";
        NoSettingsFile = !c.NoFile;  // what was there before must not stand
        ReadSettings();
        EXPECT_EQ(NoSettingsFile, c.NoFile) << c.Name;
    }
    fs::remove_all(dir);
    SettingsPath.clear();
    SettingsStartPath.clear();
    NoSettingsFile = false;
}

}  // namespace

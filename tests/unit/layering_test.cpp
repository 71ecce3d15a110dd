// The platform stays at the edge: the game rules, the opponent, the network's core and every header
// that they reach include only the C++ library and the project's own library-free headers, never
// SDL, GL, OpenAL, FreeType, fontconfig or ENet. The build would not notice, since GL's headers sit on the default path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The headers other folders offer to the game; the SDL build's own headers are not among them.
const char* const SharedHeaders[] = {
    "shell/platform.h", "shell/messages.h", "shell/input.h",    "shell/main_loop.h", "shell/settings.h",
    "shell/data_file.h", "shell/commands.h", "shell/bindings.h", "shell/net_play.h",
    "display/window.h", "display/textures.h", "display/font.h", "model/model.h",     "audio/audio.h",
    "render/render.h",  "display/display_choice.h", "render/hud.h",
};

// Files of the platform folders that the core library takes: they must include no library either.
const char* const CoreFilesElsewhere[] = {"display/display_choice.cpp", "render/hud_rules.cpp"};

std::vector<std::string> IncludesOf(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
    std::ifstream in(file);
    std::vector<std::string> found;
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, include)) found.push_back(match[1]);
    }
    return found;
}

// A C++ library header has no folder and no ".h"; a project header is one of the game's own or a
// header the other folders offer.
bool Allowed(const std::string& include) {
    std::string name = include.substr(1, include.size() - 2);
    if (include[0] == '<') return name.find('/') == std::string::npos && name.find(".h") == std::string::npos;
    if (name.rfind("game/", 0) == 0 || name.rfind("opponent/", 0) == 0 || name.rfind("net/", 0) == 0) return true;
    for (const char* shared : SharedHeaders) {
        if (name == shared) return true;
    }
    return false;
}

TEST(Layering, GameRulesAndTheHeadersTheyReachIncludeNoLibrary) {
    const fs::path source = fs::path(SOURCE_DIR) / "src";
    std::vector<fs::path> files;
    for (const char* folder : {"game", "opponent", "net"}) {
        for (const auto& entry : fs::directory_iterator(source / folder)) {
            // The network's link speaks to ENet; the rest of net/ is core.
            if (entry.path().filename().string().find("_enet.") != std::string::npos) continue;
            files.push_back(entry.path());
        }
    }
    for (const char* header : SharedHeaders) files.push_back(source / header);
    for (const char* file : CoreFilesElsewhere) files.push_back(source / file);
    ASSERT_GT(files.size(), 15u);
    for (const fs::path& file : files) {
        for (const std::string& include : IncludesOf(file)) {
            EXPECT_TRUE(Allowed(include)) << file.string() << " includes " << include;
        }
    }
}

// The one step of every mode, its rules and the computer's code reach no device, clock, setting or
// game record: they include the match's own headers and the C++ library only.
TEST(Layering, TheMatchStepReachesNothingButTheMatch) {
    const fs::path source = fs::path(SOURCE_DIR) / "src";
    for (const char* file : {"game/match.h", "game/match.cpp", "game/motion.cpp", "game/collision.cpp",
                             "game/field_hash.h", "opponent/opponent.h", "opponent/opponent.cpp"}) {
        for (const std::string& include : IncludesOf(source / file)) {
            const bool own = include == "\"game/match.h\"" || include == "\"game/field_hash.h\"" ||
                             include == "\"opponent/opponent.h\"";
            EXPECT_TRUE(own || (include[0] == '<' && Allowed(include))) << file << " includes " << include;
        }
    }
}

TEST(Layering, TheCheckRecognisesALibraryHeader) {
    EXPECT_FALSE(Allowed("<GL/gl.h>"));
    EXPECT_FALSE(Allowed("<SDL.h>"));
    EXPECT_FALSE(Allowed("\"shell/platform_sdl.h\""));
    EXPECT_TRUE(Allowed("<cmath>"));
    EXPECT_TRUE(Allowed("\"game/game.h\""));
}

}  // namespace

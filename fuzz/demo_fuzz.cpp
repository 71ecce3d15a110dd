// The demo loader and playback's record reader on any file: a damaged demo ends cleanly.
#include <string>

#include "fuzz_file.h"
#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    float value = 0;
    ParseDemoNumber(std::string(reinterpret_cast<const char*>(data), size), value);

    const std::string& path = ScratchPath(".Demo");
    if (!WriteScratch(path, data, size)) return 0;
    if (!LoadDemoFile(path)) {
        if (!Game.DemoList.empty()) __builtin_trap();
        return 0;
    }
    Game.DemoLine = 0;
    Game.GameState = DemoPlayback;
    // Each record read moves on six lines or ends the demo: this loop always ends.
    size_t guard = Game.DemoList.size() + 2;
    StepCommand commands[MatchSides];
    while (Game.GameState == DemoPlayback && guard-- > 0) ReadDemoRecord(commands);
    if (Game.GameState == DemoPlayback) __builtin_trap();
    return 0;
}

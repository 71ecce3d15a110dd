// Frame cost of the play scene against an empty frame, in the game's own window with its real
// data, timed with Google Benchmark.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "bench.h"
#include "display/window.h"
#include "game/game.h"
#include "render/render.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

// Message boxes would block an unattended run: say it on standard error instead.
int PrintMessageBox(const char* text, const char* caption, unsigned) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // Every question is answered with no, so whatever asked for a choice goes on at once.
    return IDNO;
}

// True from a successful open until the window is closed. The size it was opened at is kept in
// Settings, so the two have to change together.
bool WindowOpen = false;

bool OpenWindowAt(int width, int height) {
    // Google Benchmark calls a benchmark's function several times while it looks for an iteration
    // count, and three benchmarks share each size. Keeping a window that already fits spares all
    // those calls a reopening.
    if (WindowOpen && Settings.ScreenWidth == width && Settings.ScreenHeight == height) return true;
    if (WindowOpen) CloseGameWindow();
    Settings.ScreenWidth = width;
    Settings.ScreenHeight = height;
    Settings.FullScreen = false;
    WindowOpen = OpenGameWindow("Quorvane", width, height, Settings.ColourDepth, false);
    // The frames are timed unpaced: no wait for the display.
    SDL_GL_SetSwapInterval(0);
    return WindowOpen;
}

void Swap() { SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow()); }

// The chase camera after the countdown: both vehicles, the full grid, the barrier and the rings;
// with two players the same scene from both vehicles, each in its half.
void SetPlayScene(bool twoPlayers = false) {
    // The drivers are set on each call, so a one-player scene never inherits the second player of
    // an earlier two-player one. Nothing in the timing loops steps the match, which leaves this
    // function to place everything the frames show.
    SetDrivers(Game.Match, DrivenByPlayer, twoPlayers ? DrivenByPlayer : DrivenByComputer);
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    Game.FadeLevel = 100;
    Game.FadeFactor = 1;
    Game.PulseLevel = 200;
    Game.Match.Vehicles[BlueSide].X = -20;
    Game.Match.Vehicles[BlueSide].Heading = 0;
    Game.Match.Vehicles[RedSide].X = 20;
    Game.Match.Vehicles[RedSide].Heading = 180;
    const int radii[] = {40, 104, 168, 232};
    for (int i = 0; i < 4; ++i) Game.Match.RippleRadius[i] = radii[i];
}

// Prints the usual console report and also keeps each benchmark's result, so that
// MeasureFrameCosts can pick the figures up by name after the run.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Runs that were skipped with an error leave no entry. The adjusted time is per iteration
        // in the benchmark's own unit, which is milliseconds because each one is registered with
        // kMillisecond.
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred) Ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Builds the key under which a benchmark is registered and later looked up, such as
// "PlayScene/640x480". Both uses must go through here or the lookup finds nothing.
std::string Name(const char* what, int width, int height) {
    return std::string(what) + "/" + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

bool MeasureFrameCosts(const std::string& gameDir, const std::vector<std::pair<int, int>>& sizes,
                       std::vector<FrameCosts>& costs) {
    if (chdir(gameDir.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", gameDir.c_str());
        return false;
    }
    // Installed before InitPlatform, so that a message box raised from there on is printed too.
    ShowMessageBox = PrintMessageBox;
    if (!InitPlatform()) return false;
    Settings = GameSettings();
    Settings.SoundOn = false;

    bool failed = false;
    for (const auto& [width, height] : sizes) {
        // Plain copies for the lambdas, since older C++ standards do not let a lambda capture a
        // structured binding.
        const int w = width, h = height;
        // Registering only stores the lambda. It holds failed by reference, so the benchmarks have
        // to run before this function returns. Real time is used because waiting in the swap costs
        // wall time but hardly any CPU time.
        benchmark::RegisterBenchmark(Name("EmptyFrame", w, h).c_str(), [w, h, &failed](benchmark::State& state) {
            if (!OpenWindowAt(w, h)) {
                failed = true;
                state.SkipWithError("no window");
                return;
            }
            for (auto _ : state) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                Swap();
            }
        })->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
        benchmark::RegisterBenchmark(Name("PlayScene", w, h).c_str(), [w, h, &failed](benchmark::State& state) {
            if (!OpenWindowAt(w, h)) {
                failed = true;
                state.SkipWithError("no window");
                return;
            }
            SetPlayScene();
            for (auto _ : state) {
                DrawScene();
                Swap();
            }
        })->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
        benchmark::RegisterBenchmark(Name("TwoPlayerScene", w, h).c_str(), [w, h, &failed](benchmark::State& state) {
            if (!OpenWindowAt(w, h)) {
                failed = true;
                state.SkipWithError("no window");
                return;
            }
            SetPlayScene(true);
            for (auto _ : state) {
                DrawScene();
                Swap();
            }
            // Leaves the shared match with one player for whatever runs next in this process.
            SetDrivers(Game.Match, DrivenByPlayer, DrivenByComputer);
        })->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    if (WindowOpen) CloseGameWindow();
    WindowOpen = false;
    if (failed) return false;

    for (const auto& [width, height] : sizes) {
        FrameCosts cost;
        cost.Width = width;
        cost.Height = height;
        // A name without a result, for instance one left out by a benchmark filter flag, reads as
        // 0 here.
        cost.EmptyMs = collector.Ms[Name("EmptyFrame", width, height)];
        cost.PlayMs = collector.Ms[Name("PlayScene", width, height)];
        cost.TwoPlayerMs = collector.Ms[Name("TwoPlayerScene", width, height)];
        costs.push_back(cost);
    }
    return true;
}

// quorvane-bench: the game's costs against their references, measured side by side in one run and
// printed as ratios with their targets. Run through scripts/run-bench.sh (make bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"

namespace {

struct Options {
    std::string GameDir = GAME_DIR;
    std::string Bare;
    std::string Probe;
    int Runs = 3;
    std::string Only;  // "frames" or "processes": one half of the run
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void Row(const char* what, const char* unit, double game, const char* referenceName, double reference,
         double target) {
    double ratio = reference > 0 ? game / reference : 0;
    std::printf("%-34s %10.2f %-5s %-13s %10.2f %-5s %7.2fx  <= %.2fx  %s\n", what, game, unit, referenceName, reference,
                unit, ratio, target, ratio <= target ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        auto value = [&](const char* name) -> const char* {
            return std::strcmp(argv[i], name) == 0 && i + 1 < argc ? argv[++i] : nullptr;
        };
        if (const char* v = value("--game-dir")) options.GameDir = v;
        else if (const char* v = value("--bare")) options.Bare = v;
        else if (const char* v = value("--probe")) options.Probe = v;
        else if (const char* v = value("--runs")) options.Runs = std::max(1, std::atoi(v));
        else if (const char* v = value("--only")) options.Only = v;
        else rest.push_back(argv[i]);
    }
    const bool frames = options.Only != "processes", processes = options.Only != "frames";
    if (processes && (options.Bare.empty() || options.Probe.empty())) {
        std::fprintf(stderr,
                     "usage: quorvane-bench --bare BARE_WINDOW --probe SWAP_PROBE.so [--game-dir DIR] [--runs N]\n"
                     "       [--only frames|processes] [Google Benchmark flags]\n");
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    // Start-up, memory and idle CPU: the real game (windowed, 640 by 480) and the bare window, taken
    // in turns. The game's quiet stretch lies in the idle main menu: after the one-second title and
    // the menu's fade-in, before the attract demo at ten seconds.
    std::vector<double> gameFirst, bareFirst, gamePeak, barePeak, gameCpu, bareCpu;
    if (processes) {
        const std::string copy = PrepareGameCopy(options.GameDir);
        if (copy.empty()) {
            std::fprintf(stderr, "cannot copy the game folder %s\n", options.GameDir.c_str());
            return 1;
        }
        for (int run = 0; run < options.Runs; ++run) {
            ProcessFigures game = MeasureProcess({copy + "/quorvane"}, copy, options.Probe, 3.0, 8.0);
            ProcessFigures bare = MeasureProcess({options.Bare}, copy, options.Probe, 3.0, 8.0);
            for (const ProcessFigures* f : {&game, &bare}) {
                if (!f->Ok) {
                    std::fprintf(stderr, "%s\n", f->Error.c_str());
                    RemoveTree(copy);
                    return 1;
                }
            }
            std::printf("run %d: first frame %.1f ms vs %.1f ms, VmHWM %ld kB vs %ld kB, CPU %.1f%% vs %.1f%%\n",
                        run + 1, game.FirstFrameMs, bare.FirstFrameMs, game.PeakKb, bare.PeakKb, game.CpuShare * 100,
                        bare.CpuShare * 100);
            gameFirst.push_back(game.FirstFrameMs);
            bareFirst.push_back(bare.FirstFrameMs);
            gamePeak.push_back(game.PeakKb / 1024.0);
            barePeak.push_back(bare.PeakKb / 1024.0);
            gameCpu.push_back(game.CpuShare * 100);
            bareCpu.push_back(bare.CpuShare * 100);
        }
        RemoveTree(copy);
    }

    // Frame costs in this process, in the game's own window with its data.
    std::vector<FrameCosts> costs;
    if (frames && !MeasureFrameCosts(options.GameDir, {{640, 480}, {1600, 1200}}, costs)) {
        std::fprintf(stderr, "the frame benchmarks could not open the game's window\n");
        return 1;
    }

    std::printf("\nQuorvane against its references (processes: medians of %d runs; frames: Google Benchmark)\n",
                options.Runs);
    std::printf("%-34s %16s   %-13s %16s %8s  %s\n", "measure", "game", "reference", "", "ratio", "target");
    for (const FrameCosts& c : costs) {
        std::string what = "play scene frame " + std::to_string(c.Width) + "x" + std::to_string(c.Height);
        Row(what.c_str(), "ms", c.PlayMs, "empty frame", c.EmptyMs, 3.0);
    }
    if (processes) {
        Row("start to first presented frame", "ms", Median(gameFirst), "bare window", Median(bareFirst), 1.2);
        Row("peak memory (VmHWM)", "MiB", Median(gamePeak), "bare window", Median(barePeak), 1.15);
        const double idle = Median(gameCpu);
        std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %8s  < 15%%    %s\n", "idle main menu CPU, % of a core", idle,
                    "%", "bare window", Median(bareCpu), "%", "", idle < 15 ? "met" : "NOT MET");
    }
    return 0;
}

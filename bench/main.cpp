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

// What the command line can set. Bare and Probe have no default and are required as soon as the
// process runs are wanted, while GameDir falls back to the path built in through GAME_DIR.
struct Options {
    std::string GameDir = GAME_DIR;
    std::string Bare;
    std::string Probe;
    int Runs = 3;
    std::string Only;  // "frames" or "processes": one half of the run
};

// Takes its own copy because it sorts. With an even count the two middle values are averaged, so
// 4, 1, 3, 2 gives 2.5, and an empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void Row(const char* what, const char* unit, double game, const char* referenceName, double reference,
         double target) {
    // A reference of 0 gives a ratio of 0 instead of a division by zero.
    double ratio = reference > 0 ? game / reference : 0;
    std::printf("%-34s %10.2f %-5s %-13s %10.2f %-5s %7.2fx  <= %.2fx  %s\n", what, game, unit, referenceName, reference,
                unit, ratio, target, ratio <= target ? "met" : "NOT MET");
}

}  // namespace

// Measures first and prints the table last. The started processes come before anything that opens
// a window in this process, then the frame costs, the paced play rates and the simulated network
// match. Exit status 2 stands for bad arguments and 1 for a measurement that failed.
int main(int argc, char** argv) {
    // The guest of the network match's frame-rate stretch: this program again, headless.
    if (argc == 3 && std::strcmp(argv[1], "--network-guest") == 0) {
        const int port = std::atoi(argv[2]);
        // atoi gives 0 for text that is no number, so such a port is turned away here as well.
        if (port < 1 || port > 65535) return 2;
        return RunNetworkGuest(port);
    }
    Options options;
    // Arguments not recognised below are gathered for Google Benchmark, which expects the
    // program's name in front as in a normal argv.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        // Returns the argument after name and steps i onto it, so the loop's own increment then
        // passes both. For "--runs 5" it returns "5". An option standing last with nothing after
        // it gives null and ends up in rest.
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
    // "network" runs the network figures alone: the simulated link's, and the frames a second of a
    // hosted match at 1920 x 1080 beside one-player play's in one window.
    const bool networkOnly = options.Only == "network";
    // Anything but "processes" and "network" runs the frames half, and anything but "frames" and
    // "network" runs the processes half. With no --only, both run.
    const bool frames = options.Only != "processes" && !networkOnly,
               processes = options.Only != "frames" && !networkOnly;
    // The simulated link's figures belong to the frames half and to the network-only run, but not
    // to a run of the processes alone.
    const bool networkFigures = frames || networkOnly;
    if (processes && (options.Bare.empty() || options.Probe.empty())) {
        std::fprintf(stderr,
                     "usage: quorvane-bench --bare BARE_WINDOW --probe SWAP_PROBE.so [--game-dir DIR] [--runs N]\n"
                     "       [--only frames|processes|network] [Google Benchmark flags]\n");
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    // Takes out the flags it knows, such as a filter, and keeps them for the benchmarks that
    // MeasureFrameCosts runs later.
    benchmark::Initialize(&restCount, rest.data());

    // Start-up, memory and CPU: the real game (windowed, 640 by 480) with sound on (OpenAL Soft's
    // null device) and off (no sound device, the sound setting off), and the bare window, taken in
    // turns. The game's quiet stretch lies in the idle main menu: after the one-second title and the
    // menu's fade-in, before the attract demo, whose scene fade-in is watched with sound on.
    struct Series {
        // One value per run in each list, except the three fade lists, which grow only in runs
        // where the fade was seen. They can therefore be shorter than the others or empty.
        std::vector<double> First, Title, PeakMb, IdleCpu, FadeCpu, FadeDrawn, FadeShown;
        void Add(const ProcessFigures& f) {
            First.push_back(f.FirstFrameMs);
            Title.push_back(f.TitleFrameMs);
            // VmHWM is in units of 1024 bytes, so 51200 becomes 50 MiB.
            PeakMb.push_back(f.PeakKb / 1024.0);
            IdleCpu.push_back(f.IdleCpuShare * 100);
            // A share of -1 marks a fade that was not watched or not seen. Leaving it out keeps it
            // from pulling the median down.
            if (f.FadeCpuShare >= 0) {
                FadeCpu.push_back(f.FadeCpuShare * 100);
                // Frames per quarter-second: 120 draws in 2 seconds are 60 a second and so 15
                // here.
                FadeDrawn.push_back(f.FadeDraws / f.FadeSeconds / 4);
                FadeShown.push_back(f.FadePresents / f.FadeSeconds / 4);
            }
        }
    };
    Series soundOn, soundOff, bare;
    if (processes) {
        // The game runs from a copy because its settings file is rewritten before each start,
        // which leaves the real game folder as it was. The copy has to be removed on each way out
        // from here on.
        const std::string copy = PrepareGameCopy(options.GameDir);
        if (copy.empty()) {
            std::fprintf(stderr, "cannot copy the game folder %s\n", options.GameDir.c_str());
            return 1;
        }
        ProcessRun gameOn{{copy + "/quorvane"}, {{"ALSOFT_DRIVERS", "null"}}};
        // Only the run with sound on waits for the attract demo. The other two end after the idle
        // stretch.
        gameOn.WatchFade = true;
        ProcessRun gameOff{{copy + "/quorvane"}, {{"ALSOFT_DRIVERS", "none"}}};
        ProcessRun bareRun{{options.Bare}, {}};
        for (int run = 0; run < options.Runs; ++run) {
            // Declared afresh in each run, so Ok is false until a measurement has set it and
            // figures from the previous run cannot be counted twice.
            ProcessFigures on, off, reference;
            // Each run starts with the next of the three, so that none always comes first (after
            // the previous run's window has just closed) or last.
            for (int turn = 0; turn < 3; ++turn) {
                // Run 0 goes sound on, sound off, bare; run 1 goes sound off, bare, sound on; run
                // 2 goes bare, sound on, sound off. Then the order repeats.
                switch ((run + turn) % 3) {
                case 0:
                    // Both game variants share the copy's one settings file, so it is written
                    // right before each start. If writing fails, nothing is started and on keeps
                    // Ok false with an empty Error, which the check below turns into its own
                    // message.
                    if (WriteBenchSettings(copy, true)) on = MeasureProcess(gameOn, copy, options.Probe);
                    break;
                case 1:
                    if (WriteBenchSettings(copy, false)) off = MeasureProcess(gameOff, copy, options.Probe);
                    break;
                default:
                    reference = MeasureProcess(bareRun, copy, options.Probe);
                }
            }
            // All three are checked before any is added, so the medians cover complete runs only.
            // One failure gives up the whole benchmark.
            for (const ProcessFigures* f : {&on, &off, &reference}) {
                if (!f->Ok) {
                    std::fprintf(stderr, "%s\n", f->Error.empty() ? "the settings file could not be written" : f->Error.c_str());
                    RemoveTree(copy);
                    return 1;
                }
            }
            std::printf("run %d: first frame %.1f / %.1f ms (sound on / off) vs %.1f ms; title %.1f / %.1f ms; "
                        "VmHWM %ld / %ld kB vs %ld kB; idle CPU %.1f%% vs %.1f%%; fade CPU %.1f%%, %ld drawn, "
                        "%ld shown\n",
                        run + 1, on.FirstFrameMs, off.FirstFrameMs, reference.FirstFrameMs, on.TitleFrameMs,
                        off.TitleFrameMs, on.PeakKb, off.PeakKb, reference.PeakKb, on.IdleCpuShare * 100,
                        reference.IdleCpuShare * 100, on.FadeCpuShare * 100, on.FadeDraws, on.FadePresents);
            soundOn.Add(on);
            soundOff.Add(off);
            bare.Add(reference);
        }
        RemoveTree(copy);
    }

    // Frame costs in this process, in the game's own window with its data.
    std::vector<FrameCosts> costs;
    // The call sits behind frames, so no window is opened in a run without the frames half.
    if (frames && !MeasureFrameCosts(options.GameDir, {{640, 480}, {1920, 1080}, {1600, 1200}}, costs)) {
        std::fprintf(stderr, "the frame benchmarks could not open the game's window\n");
        return 1;
    }

    // Frames a second in play at the sizes of today's screens, paced as the game runs.
    std::vector<PlayRates> rates;
    PlayRateOptions rateOptions;
    // Of the two sizes measured below, only this one gets network stretches, and the other leaves
    // NetworkMeasured false.
    rateOptions.NetworkSize = {1920, 1080};
    if (frames && !MeasurePlayRates(options.GameDir, {{1920, 1080}, {1600, 1200}}, rates, rateOptions)) {
        std::fprintf(stderr, "the play-rate benchmark could not open the game's window or play its network match\n");
        return 1;
    }
    // The frames half is off in this case, so rates is still empty and receives one entry.
    // One-player play is measured along with the match because it is the match's reference.
    if (networkOnly) {
        rateOptions.TwoPlayers = false;
        if (!MeasurePlayRates(options.GameDir, {{1920, 1080}}, rates, rateOptions)) {
            std::fprintf(stderr, "the network frame-rate benchmark could not open the game's window or play its match\n");
            return 1;
        }
    }

    NetworkFigures network;
    // Without this call network keeps its defaults, and the section that prints it is skipped
    // under the same condition.
    if (networkFigures) network = MeasureNetworkPlay();

    // The table starts only when all measuring is done, so the per-run lines and Google
    // Benchmark's own report stay above it.
    std::printf("\nQuorvane against its references (processes: medians of %d runs; frames: Google Benchmark)\n",
                options.Runs);
    std::printf("%-34s %16s   %-13s %16s %8s  %s\n", "measure", "game", "reference", "", "ratio", "target");
    for (const FrameCosts& c : costs) {
        std::string what = "play scene frame " + std::to_string(c.Width) + "x" + std::to_string(c.Height);
        // The limits are 3 times the empty frame for one player and, below, 2 times the one-player
        // scene for two players.
        Row(what.c_str(), "ms", c.PlayMs, "empty frame", c.EmptyMs, 3.0);
        // Two views draw the scene twice, each on half the pixels.
        what = "two-player frame " + std::to_string(c.Width) + "x" + std::to_string(c.Height);
        Row(what.c_str(), "ms", c.TwoPlayerMs, "play scene", c.PlayMs, 2.0);
    }
    for (const PlayRates& r : rates) {
        std::string what = "play frames/s " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
        // Here higher is better, so the target is a floor, which is why Row is not used. If the
        // empty frame reaches 60 a second, play has to reach 57.
        std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %7.2fx  >= 0.95x  %s\n", what.c_str(), r.PlayFps, "", "empty frame",
                    r.EmptyFps, "", r.EmptyFps > 0 ? r.PlayFps / r.EmptyFps : 0,
                    r.PlayFps >= 0.95 * r.EmptyFps ? "met" : "NOT MET");
        what = "quarter-s under 14 frames " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
        // Shares are compared by difference, not by ratio, since the reference is often close to
        // 0. If 2% of the empty frame's quarters fall short, play may have up to 7%.
        std::printf("%-34s %9.1f%% %-5s %-13s %9.1f%% %-5s %8s  <= empty + 5%%  %s\n", what.c_str(),
                    r.PlayStallShare * 100, "", "empty frame", r.EmptyStallShare * 100, "", "",
                    r.PlayStallShare <= r.EmptyStallShare + 0.05 ? "met" : "NOT MET");
        // The match is held against one-player play at the same size, so the ratio shows what
        // networking adds and not what drawing costs.
        if (r.NetworkMeasured) {
            what = "network match frames/s " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
            std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %7.2fx  >= 0.95x  %s\n", what.c_str(), r.NetworkFps, "",
                        "one player", r.PlayFps, "", r.PlayFps > 0 ? r.NetworkFps / r.PlayFps : 0,
                        r.NetworkFps >= 0.95 * r.PlayFps ? "met" : "NOT MET");
            // Given for comparison only, without a target.
            std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %7.2fx\n", "  the same against the empty frame",
                        r.NetworkFps, "", "empty frame", r.EmptyFps, "", r.EmptyFps > 0 ? r.NetworkFps / r.EmptyFps : 0);
            what = "net quarter-s under 14 frames " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
            std::printf("%-34s %9.1f%% %-5s %-13s %9.1f%% %-5s %8s  <= one player + 5%%  %s\n", what.c_str(),
                        r.NetworkStallShare * 100, "", "one player", r.PlayStallShare * 100, "", "",
                        r.NetworkStallShare <= r.PlayStallShare + 0.05 ? "met" : "NOT MET");
            std::printf("%-34s %d hosted through the relay (50 ms each way, 5 %% loss), %d played the whole stretch, "
                        "%d round screens; the host's vehicle %s, the guest's %s\n",
                        "  matches", r.Network.Matches, r.Network.WholeStretches, r.Network.RoundScreens,
                        r.Network.HostMoved ? "moved" : "DID NOT MOVE", r.Network.GuestMoved ? "moved" : "DID NOT MOVE");
        }
        // Has to stay after the network rows, because a network-only run has those but no
        // two-player figures.
        if (!r.TwoPlayersMeasured) continue;
        what = "two-player frames/s " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
        std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %7.2fx  >= 0.95x  %s\n", what.c_str(), r.TwoPlayerFps, "",
                    "empty frame", r.EmptyFps, "", r.EmptyFps > 0 ? r.TwoPlayerFps / r.EmptyFps : 0,
                    r.TwoPlayerFps >= 0.95 * r.EmptyFps ? "met" : "NOT MET");
        // Also without a target: it shows what the second view costs beside one.
        std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %7.2fx\n", "  the same against one player", r.TwoPlayerFps, "",
                    "one player", r.PlayFps, "", r.PlayFps > 0 ? r.TwoPlayerFps / r.PlayFps : 0);
        what = "2P quarter-s under 14 frames " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
        std::printf("%-34s %9.1f%% %-5s %-13s %9.1f%% %-5s %8s  <= empty + 5%%  %s\n", what.c_str(),
                    r.TwoPlayerStallShare * 100, "", "empty frame", r.EmptyStallShare * 100, "", "",
                    r.TwoPlayerStallShare <= r.EmptyStallShare + 0.05 ? "met" : "NOT MET");
    }
    if (networkFigures) {
        std::printf("\nNetwork play, simulated link of 100 ms round trip and 5 %% loss (a scripted match, both sides)\n");
        std::printf("%-34s %s\n", "records agree with one machine", network.Agreed ? "yes, at every confirmed step" : "NO");
        std::printf("%-34s %10u steps  (the local command acts in its own step)\n", "local command late by",
                    network.LocalCommandLateSteps);
        std::printf("%-34s %10.1f us median, %.1f us worst\n", "rollback work per frame", network.AdvanceMedianUs,
                    network.AdvanceWorstUs);
        std::printf("%-34s %10.2f per frame, %u at most at once\n", "steps run again", network.RerunStepsPerFrame,
                    network.MostRerunSteps);
        // Each direction is held to the limit by itself, so the two are not added up.
        std::printf("%-34s %10.0f / %.0f bytes/s (packets alone; ENet adds its headers)  < 10000  %s\n",
                    "to the guest / to the host", network.BytesPerSecondEachWay[0], network.BytesPerSecondEachWay[1],
                    network.BytesPerSecondEachWay[0] < 10000 && network.BytesPerSecondEachWay[1] < 10000 ? "met"
                                                                                                        : "NOT MET");
    }
    if (processes) {
        // The bare window's first frame is the reference for the title rows as well, as it has no
        // title of its own to compare. The title is allowed more, 1.5 times against 1.15 for the
        // first frame.
        const double bareFirst = Median(bare.First);
        Row("first presented frame, sound on", "ms", Median(soundOn.First), "bare window", bareFirst, 1.15);
        Row("first presented frame, sound off", "ms", Median(soundOff.First), "bare window", bareFirst, 1.15);
        Row("first title frame, sound on", "ms", Median(soundOn.Title), "bare 1st frame", bareFirst, 1.5);
        Row("first title frame, sound off", "ms", Median(soundOff.Title), "bare 1st frame", bareFirst, 1.5);
        Row("peak memory (VmHWM), sound on", "MiB", Median(soundOn.PeakMb), "bare window", Median(bare.PeakMb), 1.3);
        Row("peak memory (VmHWM), sound off", "MiB", Median(soundOff.PeakMb), "bare window", Median(bare.PeakMb), 1.3);
        // Judged against a fixed share of one core, with the bare window's share printed beside it
        // for information. Only the runs with sound on count.
        const double idle = Median(soundOn.IdleCpu);
        std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %8s  < 15%%    %s\n", "idle main menu CPU, % of a core", idle,
                    "%", "bare window", Median(bare.IdleCpu), "%", "", idle < 15 ? "met" : "NOT MET");
        // Empty when no run saw the fade. The check keeps Median's 0 for an empty list from being
        // printed as a measured share.
        if (soundOn.FadeCpu.empty()) {
            std::printf("%-34s not seen: no attract demo began within 30 s\n", "scene fade CPU, % of a core");
        } else {
            // Two conditions have to hold: no more CPU than the idle menu and less than 15% of a
            // core. A fade at 12% misses the target if the menu idles at 10%.
            const double fade = Median(soundOn.FadeCpu);
            std::printf("%-34s %10.1f %-5s %-13s %10.1f %-5s %8s  <= menu, < 15%%  %s\n", "scene fade CPU, % of a core",
                        fade, "%", "idle menu", idle, "%", "", fade <= idle && fade < 15 ? "met" : "NOT MET");
            std::printf("%-34s %10.1f %-5s %-13s %10.1f\n", "scene fade frames per 1/4 s: drawn", Median(soundOn.FadeDrawn),
                        "", "shown", Median(soundOn.FadeShown));
        }
    }
    // A target that is not met shows only in the table and does not change the exit status.
    return 0;
}

// Frames a second from the first "Play" on (the fade into the arena, the countdown with its
// how-to-play lines, then play), the same from the first "Two players" on (two halves, each with
// its camera and layer) and from a network match's start (hosted here against a guest process
// through a delaying, losing relay: net_rate_bench.cpp), paced to the display as the game runs
// them, against an empty frame paced the same way, in turns in one window: the median rate and the
// share of quarter-seconds that showed fewer than 14 frames (a stall a player sees at 60 frames a
// second).
#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "bench.h"
#include "display/window.h"
#include "game/game.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

constexpr double QuarterSecond = 0.25;
constexpr int StallFrames = 14;  // under this many frames in a quarter-second
constexpr double SegmentSeconds = 8.0;  // the fade in (1.6 s), the countdown (4.7 s), 1.7 s of play
constexpr int Turns = 2;

double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

int PrintBox(const char* text, const char* caption, unsigned) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDYES;
}

// Play from a state: the first "Play" of a run comes in through the fade from black, with the
// countdown to follow (EnteringPlay); a round that ended starts again in play after the countdown
// (Playing), with both vehicles, the chase camera and the computer circling.
void EnterPlay(int state, bool twoPlayers) {
    const bool first = state == EnteringPlay;
    SetDrivers(Game.Match, DrivenByPlayer, twoPlayers ? DrivenByPlayer : DrivenByComputer);
    ResetPlayRound();
    Game.GameState = state;
    Game.NextState = state;
    Game.Match.IntroClock = first ? 0 : 301;
    Game.FadeLevel = first ? 0 : 100;
    Game.FadeFactor = first ? 0 : 1;
    Game.MenuBrightness = 0;
}

enum Stretch { EmptyFrames, OnePlayer, TwoPlayers, NetworkPlay, StretchKinds };

// One stretch of frames; adds the frame count of each whole quarter-second. Two players sit still
// (nobody holds a control): the scene is drawn twice all the same. A network stretch is a match
// hosted here against a guest process (net_rate_bench.cpp); false when it could not be played.
bool RunStretch(int kind, std::vector<int>& quarters, NetworkStretch& network) {
    if (kind == NetworkPlay) {
        std::vector<int> counts;
        const bool played = RunNetworkStretch(SegmentSeconds, QuarterSecond, counts, network);
        quarters.insert(quarters.end(), counts.begin(), counts.end());
        return played;
    }
    const bool play = kind != EmptyFrames, two = kind == TwoPlayers;
    if (play) EnterPlay(EnteringPlay, two);
    const double start = Seconds();
    std::vector<int> counts(static_cast<size_t>(SegmentSeconds / QuarterSecond), 0);
    for (double now = start; now - start < SegmentSeconds; now = Seconds()) {
        const int before = PresentedFrames();
        if (play) {
            // A round that ended starts again.
            if (Game.GameState != Playing && Game.GameState != EnteringPlay) EnterPlay(Playing, two);
            LoopPass();
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            PresentFrame();
        }
        const size_t quarter = static_cast<size_t>((Seconds() - start) / QuarterSecond);
        if (PresentedFrames() != before && quarter < counts.size()) ++counts[quarter];
    }
    quarters.insert(quarters.end(), counts.begin(), counts.end());
    return true;
}

double Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

double StallShare(const std::vector<int>& quarters) {
    if (quarters.empty()) return 0;
    return static_cast<double>(std::count_if(quarters.begin(), quarters.end(), [](int n) { return n < StallFrames; })) /
           quarters.size();
}

}  // namespace

bool MeasurePlayRates(const std::string& gameDir, const std::vector<std::pair<int, int>>& sizes,
                      std::vector<PlayRates>& rates, const PlayRateOptions& options) {
    if (chdir(gameDir.c_str()) != 0) return false;
    ShowMessageBox = PrintBox;
    if (!InitPlatform()) return false;
    Settings = GameSettings();
    Settings.SoundOn = false;
    for (const auto& [width, height] : sizes) {
        Settings.ScreenWidth = width;
        Settings.ScreenHeight = height;
        Settings.FullScreen = false;
        if (!OpenGameWindow("Quorvane", width, height, Settings.ColourDepth, false)) return false;
        if (ViewWidth != width || ViewHeight != height) {
            std::fprintf(stderr, "the screen cannot hold a %dx%d window (%dx%d shown)\n", width, height, ViewWidth,
                         ViewHeight);
            CloseGameWindow();
            return false;
        }
        const bool network = options.NetworkSize == std::make_pair(width, height);
        std::vector<int> kinds = {EmptyFrames, OnePlayer};
        if (options.TwoPlayers) kinds.push_back(TwoPlayers);
        if (network) kinds.push_back(NetworkPlay);
        std::vector<int> play, empty, two, net;
        std::vector<int>* into[StretchKinds] = {&empty, &play, &two, &net};
        NetworkStretch networkFigures;
        for (int turn = 0; turn < Turns; ++turn) {
            // Each turn starts with another one, so that none always follows the same.
            for (size_t k = 0; k < kinds.size(); ++k) {
                const int kind = kinds[(turn + k) % kinds.size()];
                if (!RunStretch(kind, *into[kind], networkFigures)) {
                    CloseGameWindow();
                    return false;
                }
            }
        }
        SetDrivers(Game.Match, DrivenByPlayer, DrivenByComputer);
        CloseGameWindow();
        PlayRates rate;
        rate.Width = width;
        rate.Height = height;
        rate.PlayFps = Median(play) / QuarterSecond;
        rate.EmptyFps = Median(empty) / QuarterSecond;
        rate.PlayStallShare = StallShare(play);
        rate.EmptyStallShare = StallShare(empty);
        rate.TwoPlayerFps = Median(two) / QuarterSecond;
        rate.TwoPlayerStallShare = StallShare(two);
        rate.TwoPlayersMeasured = options.TwoPlayers;
        rate.NetworkMeasured = network;
        rate.NetworkFps = Median(net) / QuarterSecond;
        rate.NetworkStallShare = StallShare(net);
        rate.Network = networkFigures;
        std::printf("play %dx%d: frames per quarter-second", width, height);
        for (int n : play) std::printf(" %d", n);
        if (options.TwoPlayers) {
            std::printf("\ntwo players %dx%d: frames per quarter-second", width, height);
            for (int n : two) std::printf(" %d", n);
        }
        if (network) {
            std::printf("\nnetwork match %dx%d: frames per quarter-second", width, height);
            for (int n : net) std::printf(" %d", n);
        }
        std::printf("\nempty %dx%d: frames per quarter-second", width, height);
        for (int n : empty) std::printf(" %d", n);
        std::printf("\n");
        rates.push_back(rate);
    }
    return true;
}

// The benchmark's measurements, each taken side by side with its reference in one run.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Milliseconds per frame of the play scene, of the two-player scene (two halves, each with its
// camera, arena and layer) and of an empty frame (clear and swap only), in the game's own window at
// one size.
struct FrameCosts {
    int Width = 0, Height = 0;
    double EmptyMs = 0;
    double PlayMs = 0;
    double TwoPlayerMs = 0;
};

// Opens the game's window in the game folder and times both frames with Google Benchmark at each
// size. False when the window could not be opened.
bool MeasureFrameCosts(const std::string& gameDir, const std::vector<std::pair<int, int>>& sizes,
                       std::vector<FrameCosts>& costs);

// Frames a second in play and in an empty frame, both paced to the display as the game paces its
// frames, at one window size: the median over quarter-seconds and the share of quarter-seconds
// with fewer than 14 frames.
// The same for a two-player round.
// And the same for this machine hosting a network match (NetworkStretch) at the size asked for.
struct NetworkStretch {
    int Matches = 0;             // matches started (one a stretch)
    int WholeStretches = 0;      // stretches the match ran through to their end
    int RoundScreens = 0;        // round screens seen (both players pressed on to go on)
    bool HostMoved = false, GuestMoved = false;  // each vehicle left its start in play
};
struct PlayRates {
    int Width = 0, Height = 0;
    double PlayFps = 0, EmptyFps = 0, TwoPlayerFps = 0;
    double PlayStallShare = 0, EmptyStallShare = 0, TwoPlayerStallShare = 0;
    bool TwoPlayersMeasured = false;
    bool NetworkMeasured = false;
    double NetworkFps = 0, NetworkStallShare = 0;
    NetworkStretch Network;
};

struct PlayRateOptions {
    bool TwoPlayers = true;                   // two-player stretches at every size
    std::pair<int, int> NetworkSize{0, 0};    // network stretches at this size only; none at 0x0
};

// Opens the game's window at each size and runs one-player play, two-player play and a hosted
// network match (the real loop) and empty frames in turns.
// False when a window of that size could not be opened or the network match could not be played.
bool MeasurePlayRates(const std::string& gameDir, const std::vector<std::pair<int, int>>& sizes,
                      std::vector<PlayRates>& rates, const PlayRateOptions& options = PlayRateOptions());

// One stretch of a network match hosted here (the window open, the game's data loaded): a guest
// process started and joined through the relay at 50 ms each way and 5 % loss, the match drawn
// for seconds while the frames presented are counted per quarter, then left with Escape. False when
// the match did not start or did not last the stretch.
bool RunNetworkStretch(double seconds, double quarter, std::vector<int>& counts, NetworkStretch& figures);

// The guest's side of a network stretch: `quorvane-bench --network-guest PORT`, headless. Ends when
// the host says goodbye, its standard input closes or three minutes have passed.
int RunNetworkGuest(int hostPort);

// Network play on a simulated link of 100 ms round trip and 5 % loss: a scripted match of both
// sides in this process, on the link's own clock.
struct NetworkFigures {
    bool Agreed = false;             // every confirmed record the same on both sides and one machine
    double AdvanceMedianUs = 0;      // a frame's rollback session work: re-runs, confirming, new steps
    double AdvanceWorstUs = 0;
    uint32_t MostRerunSteps = 0;     // steps run again at once
    double RerunStepsPerFrame = 0;
    double BytesPerSecondEachWay[2] = {};  // the packets' own bytes, host to guest and back
    uint32_t LocalCommandLateSteps = 0;    // steps whose local command was not given in that step's frame
};
NetworkFigures MeasureNetworkPlay();

// One program to start: its arguments, the environment it gets on top of ours, and what to watch.
struct ProcessRun {
    std::vector<std::string> Argv;
    std::vector<std::pair<std::string, std::string>> Environment;
    double QuietFrom = 3.0, QuietTo = 8.0;  // seconds after the start: the idle stretch
    bool WatchFade = false;  // also wait for the first play scene (the attract demo's fade-in)
};

// What one started process showed. Times are from the start of the process; a CPU share is the
// share of one core.
struct ProcessFigures {
    bool Ok = false;
    std::string Error;
    double FirstFrameMs = 0;
    double TitleFrameMs = 0;  // the second presented frame: the game's first title frame
    long PeakKb = 0;          // VmHWM at the end of the idle stretch
    double IdleCpuShare = 0;  // over the idle stretch
    // Over the scene fade-in, when watched and seen: -1 otherwise.
    double FadeCpuShare = -1;
    long FadeDraws = 0, FadePresents = 0;
    double FadeSeconds = 0;
};

// Starts the program in dir with the probe preloaded, waits for its first two presented frames,
// measures its CPU time over the idle stretch, reads VmHWM, optionally measures the scene fade,
// and ends it.
ProcessFigures MeasureProcess(const ProcessRun& run, const std::string& dir, const std::string& probe);

// A fresh copy of the game folder in a temporary directory. Empty on failure.
std::string PrepareGameCopy(const std::string& gameDir);

// Writes the copy's settings file: windowed at 640 by 480, sound on or off.
bool WriteBenchSettings(const std::string& copy, bool soundOn);

void RemoveTree(const std::string& dir);
